#include "persistence/engine/tdbdatabase.h"
#include "suite/inifilesec.h"
#include "suite/systemeinstellungen.h"
#include "tests/support/installation.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// The client's choice of database is read at log-on, protected as SYSDATA.INI's other values.
class DatabaseBackendLogin : public GeneratedInstallation
{
protected:
    void TearDown() override
    {
        TTdbDatabase::UseServer(m_before);
        GeneratedInstallation::TearDown();
    }

    QString sysData() const { return root + u"DATA/DEMO/ETC/SYSDATA.INI"_s; }

    void setProtected(const QString &key, const QString &value)
    {
        TIniFileSecWriter w(sysData());
        w.writeString(u"Datenbank"_s, key, value);
        ASSERT_TRUE(w.save());
    }

    QString refused()
    {
        ui.messages.clear();
        EXPECT_FALSE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s));
        EXPECT_EQ(TTdbDatabase::Server(), m_before);
        return ui.messages.isEmpty() ? QString() : ui.messages.first().text;
    }

    QString m_before = TTdbDatabase::Server();
};

} // namespace

TEST_F(DatabaseBackendLogin, AServerSettingMovesTheTablesAndABadOneRefusesTheLogOn)
{
    setProtected(u"Backend"_s, u"PostgreSQL"_s);
    setProtected(u"Verbindung"_s, u"postgresql://lager:geheim@db.firma.local/lager"_s);
    EXPECT_TRUE(refused().contains(u"Kennwort"_s));

    setProtected(u"Verbindung"_s, u""_s);
    EXPECT_TRUE(refused().contains(u"Verbindungsangabe"_s));

    // A value written by hand instead of protected is damaged, not taken at its word.
    IniFile plain(sysData());
    plain.writeString(u"Datenbank"_s, u"Verbindung"_s, u"host=db.firma.local dbname=lager"_s);
    ASSERT_TRUE(plain.save());
    EXPECT_TRUE(refused().contains(u"Fehlerhafte Datei"_s));

    setProtected(u"Verbindung"_s, u"host=db.firma.local dbname=lager"_s);
    ASSERT_TRUE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s));
    EXPECT_EQ(TSystemEinstellungen::instance().DatabaseServer,
              u"host=db.firma.local dbname=lager"_s);
    EXPECT_EQ(TTdbDatabase::Server(), u"host=db.firma.local dbname=lager"_s);
}

TEST_F(DatabaseBackendLogin, WithoutASettingTheTablesStayInTheFiles)
{
    ASSERT_TRUE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s));
    EXPECT_TRUE(TSystemEinstellungen::instance().DatabaseServer.isEmpty());
    EXPECT_EQ(TTdbDatabase::Server(), m_before);
}
