#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace cl {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string out, err;
};

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the built program with the given words; stdin is not a terminal.
Outcome run(const test::TempDir& dir, const std::vector<std::string>& words) {
    const char* binary = std::getenv("CL_BINARY");
    if (!binary) throw std::runtime_error("CL_BINARY non impostato");
    std::string cmd = quoted(binary);
    for (const auto& w : words) cmd += " " + quoted(w);
    auto out = dir.path / "out.txt", err = dir.path / "err.txt";
    cmd += " </dev/null >" + quoted(out.string()) + " 2>" + quoted(err.string());
    int status = std::system(cmd.c_str());
    Outcome r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::fileBytes(out),
              test::fileBytes(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
}

std::vector<std::string> withRoot(const test::TempDir& dir, std::vector<std::string> words) {
    words.insert(words.begin(), {"--root", (dir.path / "root").string(), "--today", "2026-12-08"});
    return words;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Cli, HelpListsTheCommandsAndUsageErrorsExitTwo) {
    test::TempDir dir;
    Outcome help = run(dir, {"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(contains(help.out, "init"));
    EXPECT_TRUE(contains(help.out, "demo [--articles N] [--seed S] [--changed-share P] [--force]"));
    Outcome demoHelp = run(dir, {"demo", "--help"});
    EXPECT_EQ(demoHelp.code, 0);
    EXPECT_TRUE(contains(demoHelp.out, "Uso: controllo-listino demo [--articles N]"));
    Outcome version = run(dir, {"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(contains(version.out, "controllo-listino " CL_VERSION "\n")) << version.out;
    EXPECT_TRUE(contains(help.out, "--version")) << "the manual page is made from the help";
    EXPECT_EQ(run(dir, {"--nonesiste"}).code, 2);
    EXPECT_EQ(run(dir, {"comandofinto"}).code, 2);
    EXPECT_EQ(run(dir, {"--today", "2026-13-01", "init"}).code, 2);
    for (auto bad : std::vector<std::vector<std::string>>{{"demo", "--articles", "abc"},
                                                          {"demo", "--articles", "0"},
                                                          {"demo", "--seed", "-1"},
                                                          {"demo", "--changed-share", "101"},
                                                          {"demo", "--sconosciuta"},
                                                          {"demo", "extra"}}) {
        Outcome r = run(dir, withRoot(dir, bad));
        EXPECT_EQ(r.code, 2) << bad.back();
        EXPECT_TRUE(contains(r.err, "Uso: controllo-listino demo")) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir.path / "root")) << "a usage error writes nothing";
}

TEST(Cli, ServerChoiceMistakesAreUsageErrorsBeforeAnythingIsWritten) {
    test::TempDir dir;
    EXPECT_TRUE(contains(run(dir, {"--help"}).out, "--server URL"));
    EXPECT_EQ(run(dir, withRoot(dir, {"--server"})).code, 2);
    Outcome empty = run(dir, withRoot(dir, {"--server", "", "init"}));
    EXPECT_EQ(empty.code, 2);
    EXPECT_TRUE(contains(empty.err, "indirizzo del server vuoto")) << empty.err;

    test::writeBytes(dir.path / "root" / "controllo-listino.conf",
                     "# prova\nserver = dbname=n\nutente = mario\n");
    Outcome broken = run(dir, withRoot(dir, {"init"}));
    EXPECT_EQ(broken.code, 2);
    EXPECT_TRUE(contains(broken.err, "riga 3: chiave sconosciuta \"utente\"")) << broken.err;
    EXPECT_FALSE(fs::exists(dir.path / "root" / "C")) << "nothing written";
}

TEST(Cli, AConnectionFailurePrintsNoPasswordWhereverTheAddressCameFrom) {
    test::TempDir dir;
    // Port 1 of this machine refuses at once; the other forms do not even parse.
    const std::string uri = "postgresql://cassiere:S3gretissima@127.0.0.1:1/negozio";
    const std::vector<std::string> addresses{
        uri, "host=127.0.0.1 port=1 user=cassiere password=S3gretissima",
        "host=127.0.0.1 port=1 password='S3gr etissima'", "host=127.0.0.1 password=S3gr etissima",
        "postgresql://cassiere:S3gretissima%zz@127.0.0.1:1/negozio"};
    for (const auto& address : addresses) {
        Outcome r = run(dir, withRoot(dir, {"--server", address, "review"}));
        EXPECT_EQ(r.code, 1) << address;
        EXPECT_TRUE(contains(r.err, "Impossibile collegarsi al server PostgreSQL")) << r.err;
        for (const char* piece : {"S3gr", "etissima"})
            EXPECT_FALSE(contains(r.err + r.out, piece)) << address << "\n" << r.err;
    }
    // From the settings file, written with a byte order mark, as from the variable.
    test::writeBytes(dir.path / "root" / "controllo-listino.conf", "\xEF\xBB\xBFserver = " + uri);
    Outcome fromFile = run(dir, withRoot(dir, {"review"}));
    EXPECT_EQ(fromFile.code, 1);
    EXPECT_TRUE(contains(fromFile.err, "postgresql://cassiere:***@127.0.0.1:1/negozio"))
        << fromFile.err;
    EXPECT_FALSE(contains(fromFile.err, "S3gretissima")) << fromFile.err;
    // A mistyped option quoting the address is echoed without the password.
    Outcome typo = run(dir, withRoot(dir, {"--sever=" + uri, "review"}));
    EXPECT_EQ(typo.code, 2);
    EXPECT_TRUE(contains(typo.err, "opzione sconosciuta")) << typo.err;
    EXPECT_FALSE(contains(typo.err, "S3gretissima")) << typo.err;
}

TEST(Cli, GlobalOptionsAreReadAfterTheCommandToo) {
    test::TempDir dir;
    const std::string root = (dir.path / "root").string();
    Outcome made = run(dir, {"init", "--root", root});
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_TRUE(fs::exists(dir.path / "root" / "C" / "tramel" / "DATI.MDB"));
    // Before and after the command, "=" or not, mixed with the command's own options.
    Outcome checks = run(dir, {"history", "--checks", "--root=" + root, "--today", "2026-12-08"});
    EXPECT_EQ(checks.code, 0) << checks.err;
    EXPECT_TRUE(contains(checks.out, "Nessun controllo registrato.")) << checks.out;
    // --yes after the command answers the question: the refusal is the missing update.
    Outcome undo = run(dir, {"undo", "--yes", "--root", root});
    EXPECT_EQ(undo.code, 1);
    EXPECT_TRUE(contains(undo.err, "Nessun aggiornamento da annullare")) << undo.err;
    Outcome undoShort = run(dir, {"--root", root, "undo", "-y", "--run", "3"});
    EXPECT_EQ(undoShort.code, 1) << undoShort.err;  // not a usage error
    EXPECT_TRUE(contains(undoShort.err, "Nessun aggiornamento da annullare")) << undoShort.err;
    // A global option's mistakes after the command are the command's usage errors.
    for (auto bad : std::vector<std::vector<std::string>>{{"undo", "--root"},
                                                          {"undo", "--drive", "12"},
                                                          {"undo", "--today", "2026-13-01"},
                                                          {"undo", "--yes=no"}}) {
        Outcome r = run(dir, bad);
        EXPECT_EQ(r.code, 2) << bad.back();
        EXPECT_TRUE(contains(r.err, "Uso: controllo-listino undo")) << r.err;
    }
    // An option of the command with a global's name stays the command's: "Elimina Dati --yes"
    // answers its own question, and the value of an option is never taken for a global one.
    Outcome help = run(dir, {"--help"});
    EXPECT_TRUE(contains(help.out, "anche dopo il comando")) << help.out;
    Outcome value = run(dir, {"--root", root, "labels", "--articles", "--yes"});
    EXPECT_EQ(value.code, 2);
    EXPECT_TRUE(contains(value.err, "--yes")) << value.err;
}

TEST(Cli, ServerCommandUsage) {
    test::TempDir dir;
    EXPECT_TRUE(contains(run(dir, {"--help"}).out, "server init | import [ROOT] | export [ROOT]"));
    const std::vector<std::string> server{"--server", "host=srv1 dbname=negozio"};
    for (auto words : std::vector<std::vector<std::string>>{{"server"},
                                                            {"server", "pippo"},
                                                            {"server", "init", "extra"},
                                                            {"server", "import", "a", "b"},
                                                            {"server", "export", ""}}) {
        words.insert(words.begin(), server.begin(), server.end());
        Outcome r = run(dir, withRoot(dir, words));
        EXPECT_EQ(r.code, 2) << words.back() << r.err;
        EXPECT_TRUE(contains(r.err, "Uso: controllo-listino server")) << r.err;
    }
    Outcome none = run(dir, withRoot(dir, {"server", "init"}));
    EXPECT_EQ(none.code, 2);
    EXPECT_TRUE(contains(none.err, "nessun server indicato")) << none.err;
    EXPECT_FALSE(fs::exists(dir.path / "root")) << "a usage error writes nothing";
}

TEST(Cli, InitCreatesTheMissingDatabasesOnce) {
    test::TempDir dir;
    Outcome first = run(dir, withRoot(dir, {"init"}));
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(contains(first.out, "C:\\ostrel\\tramel.mdb"));
    for (const char* f :
         {"C/ostrel/tramel.mdb", "C/ostrel/client.mdb", "C/tramel/DATI.MDB", "C/orvik/DATI.MDB"})
        EXPECT_TRUE(fs::exists(dir.path / "root" / f)) << f;
    Outcome second = run(dir, withRoot(dir, {"init"}));
    EXPECT_EQ(second.code, 0);
    EXPECT_TRUE(contains(second.out, "nulla da creare"));
}

TEST(Cli, DemoCreatesRefusesAndReplaces) {
    test::TempDir dir;
    Outcome made = run(dir, withRoot(dir, {"demo", "--articles", "300", "--seed", "5"}));
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_TRUE(contains(made.out, "Negozio di prova creato"));
    EXPECT_TRUE(contains(made.out, "Articoli del negozio:       300"));
    EXPECT_TRUE(contains(made.out, "C:\\negozio\\dati\\DATI.MDB"));
    auto store = dir.path / "root" / "C" / "negozio" / "dati" / "DATI.MDB";
    auto bytes = test::fileBytes(store);

    Outcome refused = run(dir, withRoot(dir, {"demo", "--articles", "300", "--seed", "6"}));
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(contains(refused.err, "esiste già")) << refused.err;
    EXPECT_TRUE(refused.out.empty()) << refused.out;
    EXPECT_EQ(test::fileBytes(store), bytes);

    Outcome replaced =
        run(dir, withRoot(dir, {"demo", "--articles", "300", "--seed", "6", "--force"}));
    EXPECT_EQ(replaced.code, 0) << replaced.err;
    EXPECT_NE(test::fileBytes(store), bytes);
}

TEST(Cli, MissingSuiteMessageAndExitOne) {
    test::TempDir dir;
    // A command that needs the databases, on an empty root: the start-up message, then exit 1.
    Outcome r = run(dir, withRoot(dir, {"check"}));
    if (r.code == 2 && contains(r.err, "comando sconosciuto"))
        GTEST_SKIP() << "no check command on this branch";
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "Attenzione ... File C:\\ostrel\\tramel.mdb  non esiste "))
        << r.err;
}

}  // namespace
}  // namespace cl
