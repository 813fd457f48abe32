// Known-answer and rejection tests of the standard algorithms (digests, AES-256-ECB, Base64, UTF-8).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/crypto/Crypto.h"

namespace Brixel::Engine {
namespace {

struct DigestCase {
  std::string input;
  std::string sha1;
  std::string md5;
};

TEST(CryptoDigest, MatchesKnownVectors) {
  const DigestCase cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12",
       "9e107d9d372bb6826bd81d3542a419d6"},
      {"h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93", "a5e7f35caea50aa6f3bc37d2f24a540fc0b3cb32",
       "aa0c8a307a4488bfe0cb56530da19bc3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Crypto::Sha1Hex(c.input), c.sha1);
    EXPECT_EQ(Crypto::Md5Hex(c.input), c.md5);
  }
  // Two-block message of FIPS 180: the digest must run over more than one block.
  EXPECT_EQ(Crypto::Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}

TEST(CryptoDigest, HashesEmbeddedNulBytes) {
  const std::string withNul("a\0b", 3);
  EXPECT_NE(Crypto::Sha1Hex(withNul), Crypto::Sha1Hex("a"));
  EXPECT_NE(Crypto::Md5Hex(withNul), Crypto::Md5Hex("a"));
}

// Expected texts made with: printf '%s' TEXT | openssl enc -aes-256-ecb -K <hex of kKey> -nosalt -base64 -A
constexpr std::string_view kKey = "0123456789abcdefghijklmnopqrstuv";

struct CipherCase {
  std::string plain;
  std::string base64;
};

const CipherCase kCipherCases[] = {
    {"", "zKGJcn0+JLNUCgiokKlCUw=="},
    {"hello", "h3rqZGDa3JwIzrImJFTaaA=="},
    {"exactly16bytes!!", "3MPS7h/LfwATYlF8R6icw8yhiXJ9PiSzVAoIqJCpQlM="},
    {"Brixel keeps your progress safe", "Od7ahMdVzjEXJOKCYIxKUXIYeDBGiUN7g7U9upJvvzw="},
    {"h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93", "FkwHuWdIfvpXXcyl9ffvhQFtcdxxhvBEDtYnKtN1QCE="},
};

TEST(CryptoAes, EncryptionMatchesOpenSslCommandLine) {
  for (const auto& c : kCipherCases) {
    SCOPED_TRACE(c.plain);
    const Bytes cipher = Crypto::Aes256EcbEncrypt(Crypto::AsBytes(kKey), Crypto::AsBytes(c.plain));
    EXPECT_EQ(cipher.size(), 16 * (c.plain.size() / 16 + 1));
    EXPECT_EQ(Crypto::Base64Encode(cipher), c.base64);
  }
}

TEST(CryptoAes, DecryptionInvertsOpenSslOutput) {
  for (const auto& c : kCipherCases) {
    SCOPED_TRACE(c.plain);
    const auto cipher = Crypto::Base64Decode(c.base64);
    ASSERT_TRUE(cipher.has_value());
    const auto plain = Crypto::Aes256EcbDecrypt(Crypto::AsBytes(kKey), *cipher);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(Crypto::ToText(*plain), c.plain);
  }
}

TEST(CryptoAes, DecryptionReportsMalformedCipherText) {
  const Bytes full = *Crypto::Base64Decode("3MPS7h/LfwATYlF8R6icw8yhiXJ9PiSzVAoIqJCpQlM=");
  // The first block alone decrypts to "exactly16bytes!!", whose last byte '!' is not a PKCS#7 pad.
  const Bytes badPadding(full.begin(), full.begin() + 16);
  const Bytes shortBlock(full.begin(), full.begin() + 15);
  const Bytes oneByteOver(full.begin(), full.begin() + 17);
  struct Case {
    const char* name;
    Bytes cipher;
  };
  const Case cases[] = {
      {"empty", {}}, {"bad padding", badPadding}, {"15 bytes", shortBlock}, {"17 bytes", oneByteOver}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Crypto::Aes256EcbDecrypt(Crypto::AsBytes(kKey), c.cipher).has_value());
  }
  // Under another key the last block's padding does not check out (checked once with openssl enc -d).
  EXPECT_FALSE(
      Crypto::Aes256EcbDecrypt(Crypto::AsBytes("vutsrqponmlkjihgfedcba9876543210"), full).has_value());
}

TEST(CryptoAes, RejectsKeysThatAreNot32Bytes) {
  const std::string plain = "x";
  for (std::string_view key : {std::string_view("0123456789abcdefghijklmnopqrstu"),
                               std::string_view("0123456789abcdefghijklmnopqrstuvw"), std::string_view()}) {
    SCOPED_TRACE(key.size());
    EXPECT_THROW(Crypto::Aes256EcbEncrypt(Crypto::AsBytes(key), Crypto::AsBytes(plain)),
                 std::invalid_argument);
    EXPECT_THROW(Crypto::Aes256EcbDecrypt(Crypto::AsBytes(key), Bytes(16)), std::invalid_argument);
  }
}

TEST(CryptoAes, EqualInputsGiveEqualOutputAndBinaryRoundTrips) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  const Bytes once = Crypto::Aes256EcbEncrypt(Crypto::AsBytes(kKey), all);
  EXPECT_EQ(once, Crypto::Aes256EcbEncrypt(Crypto::AsBytes(kKey), all));
  EXPECT_EQ(Crypto::Aes256EcbDecrypt(Crypto::AsBytes(kKey), once), all);
}

TEST(CryptoBase64, MatchesRfc4648Vectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFB\xFF", "+/8="},
      {std::string("\0\0\0", 3), "AAAA"},
  };
  for (const auto& [plain, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Crypto::Base64Encode(Crypto::AsBytes(plain)), text);
    const auto decoded = Crypto::Base64Decode(text);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(Crypto::ToText(*decoded), plain);
  }
}

TEST(CryptoBase64, RejectsAnythingButStrictStandardBase64) {
  const std::string cases[] = {
      "Zg",           // missing padding
      "Zg=",          // length not a multiple of 4
      "Zm9v====",     // a whole quantum of padding
      "====",         // nothing but padding
      "Z===",         // three padding characters
      "Zm=v",         // padding in the middle
      "Zg==Zg==",     // padding before more data
      "Zh==",         // unused bits set (not canonical)
      "Zm9=",         // unused bits set (not canonical)
      "Zm9-",         // URL-safe alphabet
      "Zm9_",         // URL-safe alphabet
      " Zm9v",        // leading whitespace
      "Zm9v\n",       // trailing newline
      "Zm 9v",        // inner space
      "Zm9\xC3\xA9",  // non-ASCII
      std::string("Zm9\0", 4),
      "not base64!",
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Crypto::Base64Decode(text).has_value());
  }
}

TEST(CryptoUtf8, AcceptsWellFormedAndRejectsMalformedSequences) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xC3\xA9", true},           // U+00E9
      {"\xE2\x9C\x93", true},       // U+2713
      {"\xF0\x9F\x8E\xAE", true},   // U+1F3AE
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last code point
      {"\xC3", false},              // truncated
      {"\xE2\x9C", false},          // truncated
      {"\x80", false},              // lone continuation byte
      {"\xC0\xAF", false},          // overlong '/'
      {"\xE0\x80\xAF", false},      // overlong '/'
      {"\xED\xA0\x80", false},      // surrogate U+D800
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xFF", false},              // never valid
      {"ok\xC3\xA9\xC3", false},    // truncated at the end
  };
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(Crypto::IsValidUtf8(text), valid);
  }
}

}  // namespace
}  // namespace Brixel::Engine
