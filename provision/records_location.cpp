#include "provision/records_location.h"

#include "document/text_rules.h"

#include <QByteArray>

#include <algorithm>
#include <array>

namespace {

// Connection parameters taken from the URL's query; anything else (a password above all) is refused.
constexpr std::array kAllowedParams = {"sslmode",    "sslrootcert",     "sslcert",          "sslkey",
                                       "sslcrl",     "connect_timeout", "application_name", "target_session_attrs",
                                       "gssencmode", "krbsrvname",      "service"};

// Qt's decoding leaves a broken escape as it is; here it refuses the text.
std::optional<std::string> PercentDecoded(std::string_view s)
{
    for (std::size_t i = s.find('%'); i != std::string_view::npos; i = s.find('%', i + 3))
        if (i + 2 >= s.size() || HexDigitValue(s[i + 1]) < 0 || HexDigitValue(s[i + 2]) < 0)
            return std::nullopt;
    return QByteArray::fromPercentEncoding(QByteArray(s.data(), qsizetype(s.size()))).toStdString();
}

// Letters, digits and "-._~" stay, and so does what keep holds.
std::string PercentEncoded(std::string_view s, std::string_view keep = {})
{
    return QByteArray(s.data(), qsizetype(s.size()))
        .toPercentEncoding(QByteArray(keep.data(), qsizetype(keep.size())))
        .toStdString();
}

}  // namespace

std::string RecordsLocation::Display() const
{
    if (!postgres)
        return path;
    std::string url = "postgresql://";
    if (!user.empty())
        url += PercentEncoded(user) + "@";
    url += host.find('/') != std::string::npos   ? PercentEncoded(host)
           : host.find(':') != std::string::npos ? "[" + host + "]"
                                                 : host;
    if (port >= 0)
        url += ":" + std::to_string(port);
    url += "/" + PercentEncoded(database);
    for (std::size_t i = 0; i < params.size(); ++i)
        url += (i == 0 ? "?" : "&") + params[i].first + "=" + PercentEncoded(params[i].second, "/");
    return url;
}

std::optional<RecordsLocation> ParseRecordsLocation(std::string_view text, std::string& error)
{
    RecordsLocation where;
    if (text.empty()) {
        error = "--records needs a file name or a postgresql:// URL";
        return std::nullopt;
    }
    std::string_view rest;
    if (text.starts_with("postgresql://"))
        rest = text.substr(13);
    else if (text.starts_with("postgres://"))
        rest = text.substr(11);
    else {
        where.path = std::string(text);
        return where;
    }
    where.postgres = true;
    const auto bad = [&](const std::string& why) {
        error = "--records: " + why + " (postgresql://user@host:port/dbname)";
        return std::nullopt;
    };

    std::string_view query;
    if (const auto q = rest.find('?'); q != std::string_view::npos) {
        query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    std::string_view path;
    if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
        path = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
    }
    // A raw / in the password ends the host part early and leaves an @ behind it; a raw @ in a
    // user name or after such a / does the same.
    constexpr const char* kEncodeHint =
        "the user name or password holds a / or @: write it percent-encoded (%2F for /, %40 for @)";
    if (path.find('@') != std::string_view::npos)
        return bad(kEncodeHint);
    // The password may hold '@': the user part ends at the last one.
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
        std::string_view userinfo = rest.substr(0, at);
        rest = rest.substr(at + 1);
        std::string_view password;
        bool hasPassword = false;
        if (const auto colon = userinfo.find(':'); colon != std::string_view::npos) {
            password = userinfo.substr(colon + 1);
            userinfo = userinfo.substr(0, colon);
            hasPassword = true;
        }
        const auto user = PercentDecoded(userinfo);
        const auto pass = PercentDecoded(password);
        if (!user || !pass)
            return bad("the user part is not well formed");
        where.user = *user;
        if (hasPassword)
            where.password = *pass;
    }
    std::string_view portText;
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos)
            return bad("an IPv6 address is not closed with ]");
        where.host = std::string(rest.substr(1, close - 1));
        rest = rest.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return bad("text after the host");
        if (!rest.empty())
            portText = rest.substr(1);
    } else {
        if (const auto colon = rest.rfind(':'); colon != std::string_view::npos) {
            portText = rest.substr(colon + 1);
            rest = rest.substr(0, colon);
        }
        const auto host = PercentDecoded(rest);  // a socket folder is given as %2Fvar%2Frun%2Fpostgresql
        if (!host)
            return bad("the host is not well formed");
        where.host = *host;
    }
    if (!portText.empty()) {
        int port = 0;
        for (const char c : portText) {
            if (c < '0' || c > '9' || port > 65535)
                return bad(where.user.empty() && where.password.empty() && text.find('@') == std::string_view::npos
                               ? std::string("the port is not a number, or ") + kEncodeHint
                               : "the port is not a number");
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535)
            return bad("the port is not a number from 1 to 65535");
        where.port = port;
    }
    const auto database = PercentDecoded(path);
    if (!database || database->empty())
        return bad("the URL names no database");
    where.database = *database;

    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty())
            continue;
        const auto eq = pair.find('=');
        const std::string key(pair.substr(0, eq));
        const auto value = PercentDecoded(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (key == "password")
            return bad("a password does not go into the URL's parameters; set PGPASSWORD or use ~/.pgpass");
        if (std::find(kAllowedParams.begin(), kAllowedParams.end(), key) == kAllowedParams.end())
            return bad("unknown connection parameter '" + key + "'");
        // Values go into the driver's option text: no separators, quotes or white space there.
        if (!value || value->empty() || value->find_first_of(" \t\r\n;'\"\\=") != std::string::npos)
            return bad("the value of " + key + " is empty or holds a space, quote, backslash, = or ;");
        where.params.emplace_back(key, *value);
    }
    return where;
}
