#include "app/server_choice.h"

#include <gtest/gtest.h>

#include "store/error.h"
#include "support/temp_dir.h"

namespace cl {
namespace {

// The message of the refusal, or "" when the text is accepted.
std::string refusalOf(const std::string& settings) {
    try {
        serverFromSettings(settings, "impostazioni.conf");
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::InvalidInput);
        return e.what();
    }
    return {};
}

TEST(ServerSettings, ReadsTheServerLineBesideCommentsAndBlankLines) {
    EXPECT_EQ(
        serverFromSettings("# negozio di via Roma\n\n  server =  host=db1 dbname=n1  \n", "f"),
        "host=db1 dbname=n1");
    // Windows line ends, and a value holding "=" and "#" (a password may).
    EXPECT_EQ(serverFromSettings("server=postgresql://u:a#b=c@h/n\r\n", "f"),
              "postgresql://u:a#b=c@h/n");
    EXPECT_EQ(serverFromSettings("# nessun server\n\n", "f"), "");
    EXPECT_EQ(serverFromSettings("", "f"), "");
}

TEST(ServerSettings, RefusesWhatItDoesNotUnderstandNamingFileAndLine) {
    EXPECT_EQ(refusalOf("server = x\nserver = y\n"),
              "Attenzione ... File di impostazioni impostazioni.conf, riga 2: server indicato "
              "più volte.");
    EXPECT_EQ(refusalOf("# a\nserevr = x\n"),
              "Attenzione ... File di impostazioni impostazioni.conf, riga 2: chiave sconosciuta "
              "\"serevr\".");
    EXPECT_NE(refusalOf("server x\n").find("riga 1: manca \"=\""), std::string::npos);
    EXPECT_NE(refusalOf("\n\nserver =   \n").find("riga 3: manca l'indirizzo"), std::string::npos);
    EXPECT_NE(refusalOf("il server = x\n").find("riga 1: riga non valida"), std::string::npos);
    // Upper case is not the key: a typo is told, not half-obeyed.
    EXPECT_NE(refusalOf("Server = x\n").find("chiave sconosciuta"), std::string::npos);
}

TEST(ServerSettings, ABadLineIsNamedByItsNumberNeverShownAndABomIsRead) {
    const std::string bad = "# negozio\nserver: postgresql://cassiere:S3gretissima@db1/n?x=1\n";
    const std::string message = refusalOf(bad);
    EXPECT_NE(message.find("riga 2: riga non valida"), std::string::npos) << message;
    EXPECT_EQ(message.find("S3gretissima"), std::string::npos) << message;
    EXPECT_EQ(message.find("cassiere"), std::string::npos) << message;
    // Notepad saves with a byte order mark before the first line.
    EXPECT_EQ(serverFromSettings("\xEF\xBB\xBFserver = dbname=n1\r\n", "f"), "dbname=n1");
    EXPECT_EQ(serverFromSettings("\xEF\xBB\xBF# commento\nserver = dbname=n1\n", "f"), "dbname=n1");
}

TEST(ServerChoice, OptionBeatsVariableBeatsFileAndNoneMeansFiles) {
    test::TempDir root;
    EXPECT_EQ(chooseServer(std::nullopt, std::nullopt, root.path), "");
    test::writeBytes(root.path / kSettingsFileName, "server = dbname=dal_file\n");
    EXPECT_EQ(chooseServer(std::nullopt, std::nullopt, root.path), "dbname=dal_file");
    EXPECT_EQ(chooseServer(std::nullopt, "dbname=variabile", root.path), "dbname=variabile");
    EXPECT_EQ(chooseServer("dbname=opzione", "dbname=variabile", root.path), "dbname=opzione");
}

TEST(ServerChoice, ABrokenSettingsFileIsToldEvenWhenTheOptionWins) {
    test::TempDir root;
    test::writeBytes(root.path / kSettingsFileName, "servre = x\n");
    try {
        chooseServer("dbname=opzione", std::nullopt, root.path);
        FAIL() << "accettato";
    } catch (const Error& e) {
        std::string message = e.what();
        EXPECT_NE(message.find((root.path / kSettingsFileName).string()), std::string::npos);
        EXPECT_NE(message.find("chiave sconosciuta"), std::string::npos);
    }
    // A folder where the file belongs cannot be read as settings.
    test::TempDir other;
    std::filesystem::create_directories(other.path / kSettingsFileName);
    EXPECT_THROW(chooseServer(std::nullopt, std::nullopt, other.path), Error);
}

TEST(ServerChoice, EmptyVariableCountsAsUnset) {
    ::setenv(kServerVariable, "", 1);
    EXPECT_EQ(serverFromEnvironment(), std::nullopt);
    ::setenv(kServerVariable, "dbname=n", 1);
    EXPECT_EQ(serverFromEnvironment(), "dbname=n");
    ::unsetenv(kServerVariable);
    EXPECT_EQ(serverFromEnvironment(), std::nullopt);
}

TEST(ServerPlace, NamesDatabaseAndHostNeverTheUserOrPassword) {
    EXPECT_EQ(serverPlace("host=srv1 port=5433 dbname=negozio user=u password=segreta"),
              "negozio@srv1");
    EXPECT_EQ(serverPlace("dbname = 'via roma' host='/run/post gres'"), "via roma@/run/post gres");
    EXPECT_EQ(serverPlace("postgresql://mario:segreta@srv1:5433/negozio?sslmode=require"),
              "negozio@srv1");
    EXPECT_EQ(serverPlace("postgres:///negozio?host=%2Ftmp%2Fsock"), "negozio@/tmp/sock");
    EXPECT_EQ(serverPlace("postgresql://[::1]:5432/n"), "n@[::1]");
    EXPECT_EQ(serverPlace("dbname=n"), "n");
    EXPECT_EQ(serverPlace("host=h"), "server@h");
    EXPECT_EQ(serverPlace("postgresql://segreto@h"), "server@h");
    // A whole URI given as the database name.
    EXPECT_EQ(serverPlace("dbname=postgresql://mario:segreta@srv1/negozio"),
              "postgresql://mario:***@srv1/negozio");
}

}  // namespace
}  // namespace cl
