#include "core/dataUser.h"

#include "core/Haupt.h"
#include "core/Programm.h"
#include "core/dataGlobal.h"
#include "database/Connection.h"
#include "database/DataSet.h"
#include "database/Transaction.h"

namespace zv {

T_dataUser::T_dataUser(QObject* parent)
    : Datenmodul(this, _dataUser, QStringLiteral("_dataUser"), parent)
{
}

T_dataUser::~T_dataUser() = default;

void T_dataUser::verbinden()
{
    if (ta_Userdaten || !FHaupt)
        return;
    // Both belong to the main window, which owns the connection.
    ta_Userdaten = new db::Transaction(FHaupt->IBZelvaris, FHaupt);
    ta_Userdaten->setObjectName(QStringLiteral("ta_Userdaten"));
    ta_Userdaten->setDefaultAction(db::Transaction::EndAction::Commit);
    qryUserDaten = new db::DataSet(FHaupt->IBZelvaris, ta_Userdaten, FHaupt);
    qryUserDaten->setObjectName(QStringLiteral("qryUserDaten"));
    qryUserDaten->setSelectSql(QStringLiteral("select * from USERDATEN where USERNAME = :NAME"));
    qryUserDaten->setUpdateTable(QStringLiteral("USERDATEN"));
    // The number comes from the database.
    qryUserDaten->setReadOnlyColumns({QStringLiteral("NUMMER")});
}

bool T_dataUser::_Userdaten_User_Add(const QString& Name)
{
    verbinden();
    if (!qryUserDaten)
        return false;
    try {
        _dataGlobal->_Transaktion_Steuern(ta_Userdaten, 1);
        qryUserDaten->close();
        qryUserDaten->setParam(QStringLiteral("NAME"), Name);
        _dataGlobal->_Transaktion_Steuern(ta_Userdaten, 0);
        qryUserDaten->open();
        if (qryUserDaten->isEmpty()) {
            qryUserDaten->append();
            qryUserDaten->setValue(QStringLiteral("USERNAME"), Name);
            qryUserDaten->setValue(QStringLiteral("AUFGABENTIMER"), _dataGlobal->AufgabentimerVorgabe);
            qryUserDaten->setValue(QStringLiteral("AUFGABENERINNERUNGSTON"), QStringLiteral("J"));
            qryUserDaten->post();
            _dataGlobal->_Transaktion_Steuern(ta_Userdaten, 1);
        }
        qryUserDaten->close();
        return true;
    } catch (const std::exception& e) {
        qryUserDaten->close();
        _dataGlobal->_DBFehler_Anzeigen(qryUserDaten, QStringLiteral("_Userdaten_User_Add"),
                                        QStringLiteral("Der Benutzer ") + Name + kCrLf
                                            + QStringLiteral("konnte nicht in die Tabelle \"Userdaten\" eingetragen werden!"),
                                        QString(), &e);
        return false;
    }
}

} // namespace zv
