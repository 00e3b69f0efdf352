#pragma once

#include "platform/Installierbar.h"

#include <QString>

namespace zv {

// Whether the computer reports a connection to the internet. Asked on the GUI
// thread; it never waits for the network.
class Internetverbindung : public Installierbar<Internetverbindung>
{
public:
    Internetverbindung() = default;
    virtual ~Internetverbindung();
    Internetverbindung(const Internetverbindung&) = delete;
    Internetverbindung& operator=(const Internetverbindung&) = delete;

    virtual bool online() = 0;
};

// The installed service, else the system's.
Internetverbindung& internetverbindung();

// QNetworkInformation: online only when a backend is loaded and reports the
// reachability Online; no backend, or an unknown state, counts as offline.
// `backend` names the backend to load (empty: any with reachability).
class SystemInternetverbindung final : public Internetverbindung
{
public:
    explicit SystemInternetverbindung(QString backend = {});
    bool online() override;

private:
    QString m_backend;
};

// Test double: installs itself and answers with `verbunden`.
class FesteInternetverbindung final : public Internetverbindung
{
public:
    explicit FesteInternetverbindung(bool verbunden = false)
        : verbunden(verbunden)
    {
    }
    bool online() override { return verbunden; }

    bool verbunden;

private:
    Installation<Internetverbindung> m_installation{this};
};

} // namespace zv
