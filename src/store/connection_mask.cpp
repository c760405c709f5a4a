#include "store/connection_mask.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace cl::store {

namespace {

struct Span {
    size_t begin, end;
};

bool blank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool wordAt(const std::string& text, size_t at, std::string_view word) {
    if (at + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    return true;
}

size_t skipBlanks(const std::string& text, size_t at) {
    while (at < text.size() && blank(text[at])) ++at;
    return at;
}

size_t wordEnd(const std::string& text, size_t at) {
    while (at < text.size() && !blank(text[at])) ++at;
    return at;
}

// Where a value begins at `at` ends: a quoted one at its closing quote (\ escapes the next
// character; unclosed: the end of the text), any other at the next blank. With `wordsAfter`,
// the blank-separated words after an unquoted value belong to it until one holds "=".
size_t valueEnd(const std::string& text, size_t at, bool wordsAfter) {
    if (at < text.size() && text[at] == '\'') {
        size_t i = at + 1;
        while (i < text.size() && text[i] != '\'') i += text[i] == '\\' ? 2 : 1;
        return std::min(i + 1, text.size());
    }
    size_t end = wordEnd(text, at);
    while (wordsAfter) {
        size_t next = skipBlanks(text, end);
        size_t stop = wordEnd(text, next);
        if (next == stop || text.substr(next, stop - next).find('=') != std::string::npos) break;
        end = stop;
    }
    return end;
}

// "password = value" and "sslpassword=value", in any case: libpq allows blanks around "=".
void keywordValues(const std::string& text, bool wordsAfter, std::vector<Span>& out) {
    static constexpr std::string_view kKey = "password";
    for (size_t i = 0; i < text.size(); ++i) {
        if (!wordAt(text, i, kKey)) continue;
        size_t eq = skipBlanks(text, i + kKey.size());
        if (eq >= text.size() || text[eq] != '=') continue;
        size_t begin = skipBlanks(text, eq + 1);
        size_t end = valueEnd(text, begin, wordsAfter);
        if (end > begin) out.push_back({begin, end});
        i = std::max(i, end > 0 ? end - 1 : 0);
    }
}

// scheme://user:password@host: from the first ":" after "//" to the last "@" before a blank, so
// that an "@" or "/" the operator left unencoded in the password is still inside.
void uriPasswords(const std::string& text, std::vector<Span>& out) {
    for (size_t k = text.find("://"); k != std::string::npos; k = text.find("://", k + 3)) {
        const size_t start = k + 3, stop = wordEnd(text, start);
        if (stop == start) continue;
        size_t at = text.rfind('@', stop - 1);
        if (at == std::string::npos || at < start) continue;
        size_t colon = text.find(':', start);
        if (colon < at) out.push_back({colon + 1, at});
    }
}

std::vector<Span> passwordSpans(const std::string& text, bool wordsAfter) {
    std::vector<Span> spans;
    keywordValues(text, wordsAfter, spans);
    uriPasswords(text, spans);
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    return spans;
}

// Every form in which a password of the connection string may be quoted back: as written, its
// words, its value without quotes and escapes, percent-decoded. Longest first.
std::vector<std::string> secretsOf(const std::string& connection) {
    std::vector<std::string> out;
    auto add = [&](const std::string& s) {
        if (!s.empty() && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    };
    for (const Span& span : passwordSpans(connection, true)) {
        const std::string raw = connection.substr(span.begin, span.end - span.begin);
        add(raw);
        add(percentDecoded(raw));
        if (raw.front() == '\'') {
            std::string value;
            for (size_t i = 1; i < raw.size() && raw[i] != '\''; ++i)
                value += raw[i] == '\\' && i + 1 < raw.size() ? raw[++i] : raw[i];
            add(value);
        }
        for (size_t at = skipBlanks(raw, 0); at < raw.size(); at = skipBlanks(raw, at)) {
            size_t end = wordEnd(raw, at);
            add(raw.substr(at, end - at));
            at = end;
        }
    }
    std::sort(out.begin(), out.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return out;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.replace(at, what.size(), with);
        at += with.size();
    }
}

}  // namespace

std::string percentDecoded(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() &&
            std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string withoutPasswords(const std::string& text) {
    std::string out;
    size_t copied = 0;
    for (const Span& span : passwordSpans(text, false)) {
        if (span.end <= copied) continue;
        if (span.begin >= copied) {
            out.append(text, copied, span.begin - copied);
            out += kMaskedPassword;
        }
        copied = span.end;
    }
    return out + text.substr(copied);
}

std::string withoutPasswords(const std::string& text, const std::string& connection) {
    std::string out = withoutPasswords(text);
    for (const std::string& secret : secretsOf(connection)) {
        // A piece too short to look for alone is still found where a message quotes it.
        replaceAll(out, "\"" + secret + "\"", std::string("\"") + kMaskedPassword + "\"");
        if (secret.size() >= 3) replaceAll(out, secret, kMaskedPassword);
    }
    return out;
}

}  // namespace cl::store
