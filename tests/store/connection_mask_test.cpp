// No password of a connection string survives into a text the program shows, whatever form
// the operator wrote it in.
#include "store/connection_mask.h"

#include <gtest/gtest.h>

namespace cl::store {
namespace {

TEST(ConnectionMask, KeyValuePasswordsInAnyQuotingAreMasked) {
    const std::pair<std::string, std::string> cases[] = {
        {"host=db1 password=S3gretissima dbname=negozio", "host=db1 password=*** dbname=negozio"},
        {"password = S3gretissima", "password = ***"},
        {"password='S3gr eti\\'ssima' host=db1", "password=*** host=db1"},
        {"password = 'S3gretissima", "password = ***"},  // the quote never closed
        {"PASSWORD=S3gretissima host=h", "PASSWORD=*** host=h"},
        {"sslpassword=S3gretissima", "sslpassword=***"},
        {"user=mario password=a password=b", "user=mario password=*** password=***"},
        // A URI's password parameter, and a whole URI given as the database name.
        {"postgresql://db1/negozio?user=cassiere&password=S3gretissima",
         "postgresql://db1/negozio?user=cassiere&password=***"},
        {"dbname=postgresql://cassiere:S3gretissima@db1/negozio",
         "dbname=postgresql://cassiere:***@db1/negozio"},
    };
    for (const auto& [text, masked] : cases) EXPECT_EQ(withoutPasswords(text), masked) << text;
}

TEST(ConnectionMask, UriPasswordsAreMaskedEvenWithSignsLeftUnencoded) {
    EXPECT_EQ(withoutPasswords("postgresql://cassiere:S3gretissima@db1:5432/negozio"),
              "postgresql://cassiere:***@db1:5432/negozio");
    EXPECT_EQ(withoutPasswords("postgres://u:p%40ss@h/n"), "postgres://u:***@h/n");
    EXPECT_EQ(withoutPasswords("postgresql://u:pa@ss/w:rd@h/n"), "postgresql://u:***@h/n");
    // Inside a message, quoted as the server library quotes it.
    EXPECT_EQ(withoutPasswords("invalid URI: \"postgresql://u:S3gr@[::1/n\""),
              "invalid URI: \"postgresql://u:***@[::1/n\"");
}

TEST(ConnectionMask, TextsWithoutPasswordsStayAsTheyAre) {
    for (const std::string text :
         {"host=db1 dbname=negozio user=mario", "postgresql://mario@db1/negozio",
          "postgresql://db1:5432/negozio", "password authentication failed for user \"mario\"",
          "Attenzione ... Il file C:\\tramel\\DATI.MDB  non esiste ", ""})
        EXPECT_EQ(withoutPasswords(text), text);
}

TEST(ConnectionMask, PiecesTheServerLibraryQuotesBackAreMaskedToo) {
    // A password with a blank and no quotes: libpq reads "my" and complains about "secret".
    const std::string blank = "host=h password=my secret dbname=n";
    EXPECT_EQ(withoutPasswords(blank, blank), "host=h password=*** *** dbname=n");
    EXPECT_EQ(withoutPasswords("missing \"=\" after \"secret\" in connection info string", blank),
              "missing \"=\" after \"***\" in connection info string");
    // A short piece is masked where it is quoted, and left alone elsewhere.
    EXPECT_EQ(withoutPasswords("missing \"=\" after \"c\" in conn", "password=ab c"),
              "missing \"=\" after \"***\" in conn");
    // A percent sign the library cannot decode: it quotes the token, the password itself.
    EXPECT_EQ(withoutPasswords("invalid percent-encoded token: \"S3gr%zz\"",
                               "postgresql://u:S3gr%zz@h/n"),
              "invalid percent-encoded token: \"***\"");
    // The unquoted value of a quoted password, and its decoded form.
    EXPECT_EQ(withoutPasswords("it's S3gr'eto", "password='it\\'s S3gr\\'eto'"), "***");
    EXPECT_EQ(withoutPasswords("p@ss", "postgresql://u:p%40ss@h/n"), "***");
}

}  // namespace
}  // namespace cl::store
