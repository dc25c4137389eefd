// The fingerprint of a configuration's credentials: PBKDF2-HMAC-SHA256 itself, and what a record
// keeps of the credentials (a changed password shows, the masked document alone does not).
#include "provision/fingerprint.h"

#include "tests/document/models.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

std::string Hex(const std::string& bytes) { return QByteArray::fromStdString(bytes).toHex().toStdString(); }

TEST(Pbkdf2Sha256, GivesTheKnownKeys)
{
    const struct {
        std::string password, salt;
        int iterations, length;
        const char* key;
    } cases[] = {
        {"password", "salt", 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        // Two blocks, the second cut; a password longer than a block is hashed first.
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {std::string(100, 'k'), "salt", 2, 32, "2c1357648009149f57e4d5544c3435bbca87a6b231300fa3abb2a89b50f56ec3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(Pbkdf2Sha256(c.password, c.salt, c.iterations, c.length)), c.key) << c.password;
}

Configuration WithPassword(const std::string& password)
{
    Configuration c = StartupModel();
    c.NetPar[1] = EnabledChannel(1);
    c.NetPar[1].Mqtt = StartupMqtt();
    c.NetPar[1].Mqtt.Psw = password;
    return c;
}

TEST(CredentialFingerprint, NoticesAChangedPasswordThatTheMaskedDocumentHides)
{
    const Configuration wrong = WithPassword("Vh7#q2Lp-wrong");
    const Configuration right = WithPassword("Vh7#q2Lp");
    // What the records compared so far: the same for both.
    ASSERT_EQ(MaskedDocumentSha256(wrong), MaskedDocumentSha256(right));

    const std::string stored = CredentialFingerprint(wrong, std::nullopt, 1000);
    EXPECT_TRUE(stored.starts_with("pbkdf2-sha256$1000$")) << stored;
    EXPECT_TRUE(MatchesFingerprint(wrong, stored));
    EXPECT_FALSE(MatchesFingerprint(right, stored));
    // A salt of its own per record: the same credentials give another fingerprint each time, and
    // neither holds the password.
    const std::string again = CredentialFingerprint(wrong, std::nullopt, 1000);
    EXPECT_NE(again, stored);
    EXPECT_TRUE(MatchesFingerprint(wrong, again));
    EXPECT_EQ(stored.find("Vh7"), std::string::npos);
}

TEST(CredentialFingerprint, ARecordStoredEarlierStillMatchesItsCredentials)
{
    const std::string stored =
        "pbkdf2-sha256$1000$00112233445566778899aabbccddeeff$"
        "4e0df2a8ae54eca9f6a16fa262f35b93511238a7043bd10cf8a7443646f68ed6";
    EXPECT_TRUE(MatchesFingerprint(WithPassword("Vh7#q2Lp"), stored));
    EXPECT_FALSE(MatchesFingerprint(WithPassword("Vh7#q2Lq"), stored));
}

TEST(CredentialFingerprint, ATextThatIsNoFingerprintNeverMatches)
{
    const Configuration c = WithPassword("pw");
    const std::string good = CredentialFingerprint(c, std::nullopt, 10);
    for (const std::string& stored : {std::string(), std::string("pbkdf2-sha256$10$"), std::string("sha256$10$00$00"),
                                      std::string("pbkdf2-sha256$x$0011$00"), std::string("pbkdf2-sha256$10$zz$00"),
                                      std::string("pbkdf2-sha256$0$0011$00"), good.substr(0, good.size() - 1)})
        EXPECT_FALSE(MatchesFingerprint(c, stored)) << stored;
}

}  // namespace
