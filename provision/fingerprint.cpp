/*
 * Derives two texts from a configuration: a plain hash of its masked document and a slow, salted
 * fingerprint of its credentials. Both walk the list of carried fields, one to overwrite the
 * credential values in a copy, the other to join them into the password for PBKDF2. To check a
 * stored fingerprint, its count and salt are cut out, the whole text is computed again and the two
 * are compared. The layout that CredentialFingerprint writes and MatchesFingerprint reads must
 * therefore change together.
 */
#include "provision/fingerprint.h"

#include "document/document.h"
#include "document/fields.h"
#include "document/redact.h"
#include "document/text_rules.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <array>

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

QByteArrayView View(std::string_view s) { return QByteArrayView(s.data(), qsizetype(s.size())); }

std::string Hex(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

// The credential values in field order, each with its field's name and length, so that no two
// different sets of values give the same text.
std::string CredentialText(const Configuration& config)
{
    // A field with the id pw and the value abc adds pw, a zero byte, "3:" and abc. Field order,
    // ids and this layout all go into the key, so changing any of them stops fingerprints stored
    // earlier from matching.
    std::string text;
    for (const CarriedField& f : CarriedFields(config)) {
        if (!f.credential || !f.text)
            continue;
        text += f.id;
        text += '\0';
        text += std::to_string(f.text->size());
        text += ':';
        text += *f.text;
    }
    return text;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes)
{
    return Hex(QCryptographicHash::hash(View(bytes), QCryptographicHash::Sha256));
}

std::string MaskedDocumentSha256(const Configuration& config)
{
    Configuration masked = config;
    // An empty credential stays empty, so the hash still tells a password that is set from one
    // that is not, though not one password from another.
    for (const CarriedField& f : CarriedFields(masked))
        if (f.credential && f.text && !f.text->empty())
            *const_cast<Text*>(f.text) = std::string(kRedactedValue);  // masked's own text
    return Sha256Hex(ComposeWriteConfigCommand(masked));
}

// PBKDF2 over Qt's HMAC: Qt's own PBKDF2 is in Qt Network, which not every Qt the programs are
// built with carries.
std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations, int keyLength)
{
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, View(password).toByteArray());
    // reset() drops the message but keeps the key, so one object serves all the rounds.
    const auto mac = [&hmac](const QByteArray& message) {
        hmac.reset();
        hmac.addData(message);
        return hmac.result();
    };
    std::string key;
    for (quint32 block = 1; int(key.size()) < keyLength; ++block) {
        // PBKDF2 counts blocks from 1 and appends the number to the salt as four bytes, highest
        // first. A block gives 32 bytes: for a keyLength of 40, two blocks make 64 and the final
        // resize cuts them to 40.
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        QByteArray u = mac(View(salt).toByteArray() + QByteArray(index, 4));
        QByteArray t = u;
        // Starts at 1 because the HMAC above was the first iteration; a count of 1 skips the loop.
        for (int i = 1; i < iterations; ++i) {
            u = mac(u);
            for (qsizetype b = 0; b < t.size(); ++b)
                t[b] = char(t[b] ^ u[b]);
        }
        key.append(t.constData(), std::size_t(t.size()));
    }
    key.resize(std::size_t(keyLength));
    return key;
}

std::string CredentialFingerprint(const Configuration& config, std::optional<std::string> saltHex, int iterations)
{
    QByteArray salt;
    if (saltHex) {
        // fromHex passes over characters that are not hexadecimal digits, so a salt from outside
        // has to be checked first, as MatchesFingerprint does.
        salt = QByteArray::fromHex(QByteArray::fromStdString(*saltHex));
    } else {
        std::array<quint32, kSaltBytes / 4> words{};
        QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
        salt = QByteArray(reinterpret_cast<const char*>(words.data()), kSaltBytes);
    }
    const std::string key = Pbkdf2Sha256(
        CredentialText(config), std::string_view(salt.constData(), std::size_t(salt.size())), iterations, kKeyBytes);
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + Hex(salt) + "$" +
           Hex(QByteArray(key.data(), qsizetype(key.size())));
}

bool MatchesFingerprint(const Configuration& config, std::string_view stored)
{
    // pbkdf2-sha256$ITERATIONS$SALT$KEY
    std::string_view rest = stored;
    if (!rest.starts_with(std::string(kScheme) + "$"))
        return false;
    rest.remove_prefix(kScheme.size() + 1);
    const auto d1 = rest.find('$');
    const auto d2 = d1 == std::string_view::npos ? d1 : rest.find('$', d1 + 1);
    if (d2 == std::string_view::npos)
        return false;
    const std::string_view count = rest.substr(0, d1);
    const std::string_view salt = rest.substr(d1 + 1, d2 - d1 - 1);
    // At most eight digits keep the count below 100,000,000, so the int built from them cannot
    // overflow.
    if (count.empty() || count.size() > 8 || salt.empty() || salt.size() % 2 != 0)
        return false;
    int iterations = 0;
    for (const char c : count) {
        if (c < '0' || c > '9')
            return false;
        iterations = iterations * 10 + (c - '0');
    }
    for (const char c : salt)
        if (HexDigitValue(c) < 0)
            return false;
    if (iterations < 1)
        return false;
    // Compares the whole text, not just the key: a count with leading zeros or a salt in upper
    // case is written differently here and does not match.
    return CredentialFingerprint(config, std::string(salt), iterations) == stored;
}
