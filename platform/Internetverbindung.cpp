#include "platform/Internetverbindung.h"

#include <QNetworkInformation>

namespace zv {

Internetverbindung::~Internetverbindung() = default;

Internetverbindung& internetverbindung()
{
    static SystemInternetverbindung system;
    Internetverbindung* installiert = Internetverbindung::installed();
    return installiert ? *installiert : system;
}

SystemInternetverbindung::SystemInternetverbindung(QString backend)
    : m_backend(std::move(backend))
{
}

bool SystemInternetverbindung::online()
{
    QNetworkInformation* info = QNetworkInformation::instance();
    if (m_backend.isEmpty()) {
        if (!info && QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            info = QNetworkInformation::instance();
    } else if (!info || info->backendName().compare(m_backend, Qt::CaseInsensitive) != 0) {
        info = QNetworkInformation::loadBackendByName(m_backend) ? QNetworkInformation::instance() : nullptr;
    }
    return info && info->supports(QNetworkInformation::Feature::Reachability)
           && info->reachability() == QNetworkInformation::Reachability::Online;
}

} // namespace zv
