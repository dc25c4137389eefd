// What a record keeps of the configuration a unit got: the SHA-256 of its document with every
// credential value masked (anyone may compare it), and a slow, salted fingerprint of the
// credential values alone (PBKDF2-HMAC-SHA256, a random salt per record), so that a changed
// password is noticed while no record lets anyone try passwords cheaply.
#pragma once

#include "model/model.h"

#include <optional>
#include <string>
#include <string_view>

// Of any bytes, lower-case hexadecimal.
std::string Sha256Hex(std::string_view bytes);

// The SHA-256 of config's write command with every credential value replaced by "******".
std::string MaskedDocumentSha256(const Configuration& config);

// PBKDF2 with HMAC-SHA256 (RFC 8018), keyLength bytes.
std::string Pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations, int keyLength);

inline constexpr int kFingerprintIterations = 100000;

// "pbkdf2-sha256$ITERATIONS$SALT$KEY" (salt and key in hexadecimal) of config's credential
// values; salt: 16 random bytes when not given (the hexadecimal text of a stored fingerprint's).
std::string CredentialFingerprint(const Configuration& config, std::optional<std::string> saltHex = std::nullopt,
                                  int iterations = kFingerprintIterations);

// Whether config's credentials give the stored fingerprint (computed with its salt and count).
// A text that is no fingerprint (an old record has none) never matches.
bool MatchesFingerprint(const Configuration& config, std::string_view stored);
