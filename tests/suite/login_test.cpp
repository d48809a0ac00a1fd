#include "base/messages.h"
#include "persistence/engine/tdbdatabase.h"
#include "suite/benutzereinstellungen.h"
#include "suite/inifilesec.h"
#include "suite/systemeinstellungen.h"
#include "tests/support/documents.h"
#include "tests/support/installation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

class LoginTest : public GeneratedInstallation
{
protected:
    LoginTest() { client = u"Demo"_s; }
    void SetUp() override
    {
        GeneratedInstallation::SetUp();
        Messages::setProtocolEnabled(true);
    }
    void TearDown() override
    {
        Messages::setProtocolEnabled(false);
        TTdbDatabase::UseServer(serverBefore);
        GeneratedInstallation::TearDown();
    }

    // Logs on and returns the one message shown, or an empty text when none was.
    QString failure(const QString &client, const QString &user)
    {
        ui.messages.clear();
        EXPECT_FALSE(TSystemEinstellungen::Login(client, user));
        if (ui.messages.isEmpty())
            return {};
        EXPECT_EQ(ui.messages.size(), 1);
        return ui.messages.first().text;
    }

    void writeProtected(const QString &file, const QString &section, const QString &key,
                        const QString &value)
    {
        TIniFileSecWriter w(file);
        w.writeString(section, key, value);
        ASSERT_TRUE(w.save());
    }

    // A protected value spoilt by hand in the stored text, removed, or written validly but with
    // a content the suite's administration never writes.
    enum class Spoil { Flip, Valid, Remove };
    void spoil(const QString &file, const QString &section, const QString &key, Spoil how,
               const QString &value = {})
    {
        if (how == Spoil::Valid)
            return writeProtected(file, section, key, value);
        IniFile raw(file);
        ASSERT_TRUE(raw.valueExists(section, key)) << key.toStdString();
        if (how == Spoil::Remove) {
            raw.deleteKey(section, key);
        } else {
            QString stored = raw.readString(section, key);
            stored[3] = stored[3] == u'A' ? u'B' : u'A';
            raw.writeString(section, key, stored);
        }
        ASSERT_TRUE(raw.save());
    }

    QString sysdata() const { return root + u"DATA/DEMO/ETC/SYSDATA.INI"_s; }
    QString sysdatb() const { return root + u"ETC/SYSDATB.INI"_s; }
    const QString serverBefore = TTdbDatabase::Server();
};

} // namespace

TEST_F(LoginTest, SucceedsAndFillsBothSettings)
{
    ASSERT_TRUE(TSystemEinstellungen::Login(u" demo "_s, u"admin"_s));
    EXPECT_TRUE(ui.messages.isEmpty());
    const TSystemEinstellungen &sys = TSystemEinstellungen::instance();
    // "[DATADIR]" continues directly after the root's DATA directory
    EXPECT_EQ(std::tuple(sys.ClientName, sys.ClientEtcDir, sys.LagerDir, sys.AdressenDir),
              std::tuple(u"demo"_s, root + u"DATA/DEMO/ETC/"_s, root + u"DATA/DEMO/LAGER/"_s,
                         root + u"DATA/DEMO/A1/ADRESSEN/"_s));
    const TBenutzerEinstellungen &usr = TBenutzerEinstellungen::instance();
    EXPECT_EQ(std::tuple(usr.UserName, usr.UserClientEtcDir),
              std::tuple(u"ADMIN"_s, root + u"USR/ADMIN/ETC/DEMO/"_s));
    EXPECT_FALSE(sys.CheckAdminPassword(u"Admin"_s)); // "admin" is the fail-closed test's
}

TEST_F(LoginTest, EveryFailureShowsItsMessage)
{
    EXPECT_TRUE(failure({}, u"ADMIN"_s).isEmpty());
    EXPECT_TRUE(failure(u"DEMO"_s, u"   "_s).isEmpty());
    const QString refused = u"Ihnen wurde der Zugriff zur Anwendung verweigert."_s;
    const auto startsWith = [&](const QString &client, const QString &user, const QString &text) {
        const QString shown = failure(client, user);
        EXPECT_TRUE(shown.startsWith(text)) << shown.toStdString();
    };
    startsWith(u"OTHER"_s, u"ADMIN"_s,
               u"Verzeichnis \""_s + root + u"DATA/OTHER/ETC/\" nicht gefunden."_s);
    startsWith(u"DEMO"_s, u"NOBODY"_s,
               u"Der Benutzer \"NOBODY\" wurde nicht in der Konfigurationsdatei \""_s + sysdatb() +
                   u"\" gefunden."_s);
    // a section without ZutrittsSperre blocks its user
    writeProtected(sysdatb(), u"GAST"_s, u"Vollname"_s, u"Gast"_s);
    QDir().mkpath(root + u"USR/GAST"_s);
    startsWith(u"DEMO"_s, u"gast"_s, refused);
    writeProtected(sysdatb(), u"LAGER"_s, u"Auswahl"_s, u"x, demo"_s);
    startsWith(u"DEMO"_s, u"LAGER"_s, refused);
    const QString home = root + u"USR/ADMIN"_s;
    for (const QString &missing : {home, sysdata(), sysdatb()}) {
        ASSERT_TRUE(QDir().rename(missing, missing + u".weg"_s));
        startsWith(u"DEMO"_s, u"ADMIN"_s,
                   missing == home
                       ? u"Das Benutzerverzeichnis \""_s + home + u"/\" wurde nicht gefunden."_s
                       : u"Datei \""_s + missing + u"\" nicht gefunden."_s);
        ASSERT_TRUE(QDir().rename(missing + u".weg"_s, missing));
    }
    // a required directory key missing: the log-on fails with the fatal "STLU500"
    spoil(sysdata(), u"System"_s, u"Kataloge"_s, Spoil::Remove);
    startsWith(u"DEMO"_s, u"ADMIN"_s, u"STLU500"_s);
}

TEST_F(LoginTest, TamperedValueFallsBackToItsDefaultAskedPasswordIsChecked)
{
    spoil(sysdata(), u"System"_s, u"MwStNorm"_s, Spoil::Flip);
    ASSERT_TRUE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s));
    EXPECT_EQ(TSystemEinstellungen::instance().VATRate(1), 0.0);
    EXPECT_EQ(TSystemEinstellungen::instance().VATRate(3), 7.0);

    // An asked password is checked once more.
    ui.messages.clear();
    writeProtected(sysdatb(), u"ADMIN"_s, u"Passwort"_s, PasswordDigest(u"geheim"_s));
    EXPECT_TRUE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s, true, u"geheim"_s));
    EXPECT_FALSE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s, true, u"falsch"_s));
    ui.inputs = {u"geheim"_s, u"falsch"_s};
    EXPECT_TRUE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s, true));
    EXPECT_FALSE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s, true));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST(SystemSettings, VatClassesUnitsAndMoney)
{
    TSystemEinstellungen sys;
    sys.VATNormal = 19;
    sys.VATReduced = 7;
    sys.VATSpecial = 10.7;
    for (const auto &[vatClass, rate] :
         {std::pair{0, 0.0}, {1, 19.0}, {2, 10.7}, {3, 7.0}, {4, 0.0}})
        EXPECT_EQ(sys.VATRate(vatClass), rate) << vatClass;

    QTemporaryDir tmp;
    sys.EtcDir = tmp.path() + u'/';
    QStringList units;
    sys.FillUnits(units);
    EXPECT_EQ(units.first(), u"Stck (Stueck)"_s); // no file: the suite's own list
    ASSERT_TRUE(TestDocuments::writeFile(tmp.filePath(u"UNITS.TXT"_s), "Stk\nPaar\n"));
    sys.FillUnits(units);
    EXPECT_EQ(units, QStringList({u"Stk"_s, u"Paar"_s}));

    EXPECT_EQ(sys.FormatMoney(Money::fromDouble(1234567.125)), u"1.234.567,13"_s);
    EXPECT_EQ(sys.FormatMoney(Money::fromDouble(-0.5), {}), u"-0,50 EUR"_s);
    EXPECT_EQ(sys.FormatMoney(Money::fromDouble(999.994), u"CHF"_s), u"999,99 CHF"_s);
    sys.FullCurrency = true;
    EXPECT_EQ(sys.FormatMoney(Money::fromDouble(-0.0001)), u"-0,0001"_s);
}

// The client's choice of database is read at log-on, protected as SYSDATA.INI's other values.
TEST_F(LoginTest, AServerSettingMovesTheTablesAndABadOneRefusesTheLogOn)
{
    ASSERT_TRUE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s));
    EXPECT_EQ(TTdbDatabase::Server(), serverBefore) << "without a setting the files stay";
    const auto refused = [&] {
        const QString text = failure(u"DEMO"_s, u"ADMIN"_s);
        EXPECT_EQ(TTdbDatabase::Server(), serverBefore);
        return text;
    };
    const QString section = u"Datenbank"_s;
    writeProtected(sysdata(), section, u"Backend"_s, u"PostgreSQL"_s);
    writeProtected(sysdata(), section, u"Verbindung"_s,
                   u"postgresql://lager:geheim@db.firma.local/lager"_s);
    EXPECT_TRUE(refused().contains(u"Kennwort"_s));
    writeProtected(sysdata(), section, u"Verbindung"_s, u""_s);
    EXPECT_TRUE(refused().contains(u"Verbindungsangabe"_s));
    // A value written by hand instead of protected is damaged, not taken at its word.
    const QString server = u"host=db.firma.local dbname=lager"_s;
    IniFile plain(sysdata());
    plain.writeString(section, u"Verbindung"_s, server);
    ASSERT_TRUE(plain.save());
    EXPECT_TRUE(refused().contains(u"Fehlerhafte Datei"_s));

    writeProtected(sysdata(), section, u"Verbindung"_s, server);
    ASSERT_TRUE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s));
    EXPECT_EQ(TSystemEinstellungen::instance().DatabaseServer, server);
    EXPECT_EQ(TTdbDatabase::Server(), server);
}

// Protected values that guard access fail closed.
using FailClosed = LoginTest;

// A missing rights key locks nothing (the suite's default); a damaged one must lock everything
// and say so, or a user with locked rights would hold all of them.
TEST_F(FailClosed, DamagedRightsLockEveryRight)
{
    const struct {
        Spoil how;
        const char16_t *value;
        bool allLocked;
    } cases[] = {
        {Spoil::Flip, u"", true},         {Spoil::Valid, u"43;44", true},
        {Spoil::Valid, u"43, 4 4", true}, {Spoil::Valid, u" 43 , 44 ,", false},
        {Spoil::Remove, u"", false},
    };
    const QString warning = u"Die Berechtigungen des Benutzers \"LAGER\" in \""_s + sysdatb() +
                            u"\" sind beschaedigt: alle Rechte sind gesperrt."_s;
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.value).toStdString());
        spoil(sysdatb(), u"LAGER"_s, u"Berechtigungen"_s, c.how, QString::fromUtf16(c.value));
        Messages::setProtocolEnabled(true);
        ASSERT_TRUE(TSystemEinstellungen::Login(u"DEMO"_s, u"LAGER"_s));
        const TBenutzerEinstellungen &usr = TBenutzerEinstellungen::instance();
        EXPECT_EQ(usr.HasRight(u"41"_s), !c.allLocked);
        EXPECT_EQ(usr.HasRight(u"43"_s), c.how == Spoil::Remove);
        const auto &protocol = Messages::protocol();
        EXPECT_EQ(std::any_of(protocol.begin(), protocol.end(),
                              [&](const TProtocolEventItem &item) { return item.text == warning; }),
                  c.allLocked);
        // the next case starts from a valid value again
        spoil(sysdatb(), u"LAGER"_s, u"Berechtigungen"_s, Spoil::Valid, u"43"_s);
    }
}

// A required directory that cannot be read must not turn into "" and then the file system's
// root: the log-on ends with the fatal "STLU500" naming the file and the key.
TEST_F(FailClosed, DamagedOrEmptyRequiredDirectoryEndsTheLogOn)
{
    const struct {
        Spoil how;
        const char16_t *value;
    } cases[] = {{Spoil::Flip, u""}, {Spoil::Valid, u""}, {Spoil::Valid, u"  "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.how));
        spoil(sysdata(), u"System"_s, u"Lager"_s, c.how, QString::fromUtf16(c.value));
        const QString shown = failure(u"DEMO"_s, u"ADMIN"_s);
        EXPECT_TRUE(shown.startsWith(u"STLU500\n"_s));
        EXPECT_TRUE(shown.contains(u"Fehlerhafte Datei \""_s + sysdata() +
                                   u"\": Eintrag \"Lager\" ist ungueltig"_s))
            << shown.toStdString();
        spoil(sysdata(), u"System"_s, u"Lager"_s, Spoil::Valid, u"[DATADIR]DEMO/LAGER/"_s);
        EXPECT_TRUE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s));
    }
}

// Damaged digests match no password at all, the empty one included (which is what a missing
// user digest stands for); a damaged client exclusion blocks the user.
TEST_F(FailClosed, DamagedPasswordsAndClientExclusionAdmitNobody)
{
    ASSERT_TRUE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s));
    TSystemEinstellungen &sys = TSystemEinstellungen::instance();
    EXPECT_TRUE(sys.CheckAdminPassword(u"admin"_s));
    spoil(sysdatb(), u"System"_s, u"AdminPasswort"_s, Spoil::Flip);
    for (const QString &password : {u"admin"_s, QString()})
        EXPECT_FALSE(sys.CheckAdminPassword(password));
    spoil(sysdatb(), u"System"_s, u"AdminPasswort"_s, Spoil::Valid, u"kein Digest"_s);
    EXPECT_FALSE(sys.CheckAdminPassword(u"kein Digest"_s));

    spoil(sysdatb(), u"ADMIN"_s, u"Passwort"_s, Spoil::Valid, PasswordDigest(u"geheim"_s));
    spoil(sysdatb(), u"ADMIN"_s, u"Passwort"_s, Spoil::Flip);
    ui.inputs = {QString()};
    EXPECT_FALSE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s, true, QString()));
    EXPECT_FALSE(TSystemEinstellungen::Login(u"DEMO"_s, u"ADMIN"_s, true, u"geheim"_s));

    spoil(sysdatb(), u"LAGER"_s, u"Auswahl"_s, Spoil::Valid, u"ANDERE"_s);
    EXPECT_TRUE(TSystemEinstellungen::Login(u"DEMO"_s, u"LAGER"_s));
    spoil(sysdatb(), u"LAGER"_s, u"Auswahl"_s, Spoil::Flip);
    ui.messages.clear();
    EXPECT_FALSE(TSystemEinstellungen::Login(u"DEMO"_s, u"LAGER"_s));
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_TRUE(
        ui.messages.last().text.startsWith(u"Ihnen wurde der Zugriff zur Anwendung verweigert."_s));
}

// Every user carries the rights key, and only the owner may change users and rights.
TEST_F(FailClosed, GeneratedUsersCarryTheirRightsInAFileOnlyTheOwnerWrites)
{
    const IniFile raw(sysdatb());
    for (const QString &section : raw.sections()) {
        if (section != u"System") {
            EXPECT_TRUE(raw.valueExists(section, u"Berechtigungen"_s)) << section.toStdString();
        }
    }
    const int ownerGroupOther = 0x7077; // without the "user" bits, which depend on who asks
    EXPECT_EQ(
        int(QFile::permissions(sysdatb()).toInt()) & ownerGroupOther,
        int((QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup).toInt()));
}

TEST(IniFileSec, RoundTripsTypedValuesAndRejectsTampering)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"SYSDATA.INI"_s);
    TIniFileSecWriter w(file);
    w.writeString(u"Pfade"_s, u"Daten"_s, u"Müller/ä"_s);
    w.writeInteger(u"Pfade"_s, u"Zahl"_s, -42);
    w.writeBool(u"Pfade"_s, u"An"_s, true);
    w.writeString(u"Pfade"_s, u"Komma"_s, u"2,5"_s);
    w.writePlain(u"Pfade"_s, u"Klar"_s, u"offen"_s);
    // A valid value copied to another key must not verify there.
    w.writePlain(u"Pfade"_s, u"Kopie"_s, encodeProtectedValue(u"Pfade"_s, u"Daten"_s, u"x"_s));
    ASSERT_TRUE(w.save());

    const TIniFileSec ini(file);
    EXPECT_TRUE(ini.SectionExists(u"pfade"_s));
    EXPECT_TRUE(ini.ValueExists(u"Pfade"_s, u"Klar"_s));
    EXPECT_EQ(ini.ReadString(u"Pfade"_s, u"Daten"_s, {}), u"Müller/ä"_s);
    EXPECT_EQ(ini.ReadInteger(u"Pfade"_s, u"Zahl"_s, 0), -42);
    EXPECT_TRUE(ini.ReadBool(u"Pfade"_s, u"An"_s, false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat(u"Pfade"_s, u"Komma"_s, 0), 2.5);
    EXPECT_EQ(ini.ReadString(u"Pfade"_s, u"Klar"_s, u"def"_s), u"def"_s);
    EXPECT_EQ(ini.ReadString(u"Pfade"_s, u"Kopie"_s, u"def"_s), u"def"_s);
    EXPECT_EQ(ini.ReadInteger(u"Pfade"_s, u"Fehlt"_s, 7), 7);
}

TEST(BenutzerEinstellungen, DefaultsRightsAndBlocking)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"SYSDATB.INI"_s);
    TIniFileSecWriter w(file);
    w.writeString(u"MEIER"_s, u"Berechtigungen"_s, u"12, 43"_s);
    w.writeBool(u"MEIER"_s, u"ZutrittsSperre"_s, false);
    w.writeString(u"OHNE"_s, u"Vollname"_s, u"Otto Ohne"_s);
    ASSERT_TRUE(w.save());
    const TIniFileSec ini(file);

    // Rights lists are the log-on's tests; here what a section leaves out.
    TBenutzerEinstellungen u;
    ASSERT_TRUE(u.Load(ini, u"MEIER"_s));
    EXPECT_EQ(std::tuple(u.FullName, u.AccessBlocked, u.HasRight(u"12"_s), u.HasRight(u"4"_s)),
              std::tuple(u"MEIER"_s, false, false, true));
    EXPECT_EQ(u.PasswordDigest, PasswordDigest({}));
    EXPECT_EQ(PasswordDigest({}), u"D41D8CD98F00B204E9800998ECF8427E"_s);
    ASSERT_TRUE(u.Load(ini, u"OHNE"_s));
    EXPECT_EQ(std::tuple(u.FullName, u.AccessBlocked, u.HasRight(u"43"_s)),
              std::tuple(u"Otto Ohne"_s, true, true));
    EXPECT_FALSE(u.Load(ini, u"FEHLT"_s));
}
