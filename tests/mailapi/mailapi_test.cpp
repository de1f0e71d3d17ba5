// What the integration tests cannot see: exact limits and each piece on its own.
#include <gtest/gtest.h>

#include <regex>
#include <tuple>

#include "mailapi/mail_address.h"
#include "mailapi/mime_writer.h"
#include "mailapi/server_address.h"
#include "mailapi/text_encoding.h"

namespace parupo::mail {
namespace {

std::string unbase64(std::string_view text) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned acc = 0;
  int bits = 0;
  for (char c : text) {
    const std::size_t v = kAlphabet.find(c);
    if (v == std::string::npos) continue;
    acc = (acc << 6) | static_cast<unsigned>(v);
    if ((bits += 6) >= 8) out += static_cast<char>((acc >> (bits -= 8)) & 0xFF);
  }
  return out;
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

TEST(EncodedWords, EachWordIsAtMost75CharactersAndDecodesOnItsOwn) {
  const std::regex form(R"(=\?(ISO-2022-JP|UTF-8)\?B\?([A-Za-z0-9+/=]+)\?=)");
  const std::pair<std::string, std::string> cases[] = {
      {repeat("日本語の件名テスト、かなとカナ。ABC ", 12), "ISO-2022-JP"},
      {repeat("１０～２０－", 10), "ISO-2022-JP"},
      {repeat("丸数字①𠮷ﾊﾝｶｸ", 8), "UTF-8"},
      {repeat("絵文字😀👨‍👩‍👧", 8), "UTF-8"}};
  for (const auto& [text, charset] : cases) {
    std::string decoded;
    for (const auto& word : encodedWords(text)) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(word, m, form)) << word;
      EXPECT_LE(word.size(), 75u) << word;
      EXPECT_EQ(m[1], charset) << word;
      std::string raw = unbase64(m[2].str());
      if (charset == "UTF-8") {
        EXPECT_EQ(sanitizeUtf8(raw), raw) << "a character split: " << word;
        decoded += raw;
      } else {
        const std::size_t lastEscape = raw.rfind('\x1b');
        if (lastEscape != std::string::npos) {
          EXPECT_EQ(raw.substr(lastEscape, 3), "\x1b(B") << word;
        }
        decoded += fromIso2022jp(raw).value_or("<broken word>");
      }
    }
    EXPECT_EQ(decoded, charset == "UTF-8" ? text : mapWindowsForms(text));
  }
}

TEST(EncodeBody, LineEndsAndThe998ByteLimitCountedOnTheWire) {
  EXPECT_EQ(encodeBody("hello\n.dot\rend").content, "hello\r\n.dot\r\nend\r\n");
  EXPECT_EQ(encodeBody("x\r\n").content, "x\r\n");
  // 498 kanji are 996 bytes of JIS, over 998 with the escape sequences around them.
  const EncodedBody jis = encodeBody(repeat("漢", 498));
  EXPECT_EQ(jis.charset + " " + jis.transferEncoding, "ISO-2022-JP base64");
  EXPECT_EQ(fromIso2022jp(unbase64(jis.content)), repeat("漢", 498) + "\r\n");
  EXPECT_EQ(encodeBody(repeat("漢", 496)).transferEncoding, "7bit");
  EXPECT_EQ(encodeBody(std::string(999, 'x')).transferEncoding, "base64");
  EXPECT_EQ(encodeBody(std::string(998, 'x')).transferEncoding, "7bit");
  EXPECT_EQ(encodeBody("tab\tok").transferEncoding, "7bit");
  EXPECT_EQ(encodeBody("bell\a").transferEncoding, "base64");
}

TEST(MailAddress, OnlyBareAddressesThatCannotCarryCommandsPass) {
  EXPECT_TRUE(isValidAddress("taro.yamada+tag@mail.example.jp") && isValidAddress("o'neil@x"));
  for (const char* bad :
       {"", "@example.jp", "taro@", "taro", "a@b@c", "a b@c", "a@b\n", "<a@b>", "Taro <a@b>",
        "a@b,c@d", "a@b;c@d", "\"a\"@b", "a@[1.2.3.4]", "a(b)@c", "a\\b@c", "a:b@c",
        "tarō@example.jp", "a\x7f@b"}) {
    EXPECT_FALSE(isValidAddress(bad)) << bad;
  }
  EXPECT_FALSE(isValidAddress(std::string(250, 'a') + "@b.jp"));
}

TEST(ServerAddress, FieldsGiveTheUrlAndCredentialsOrAnError) {
  using enum MailProtocol;
  const std::tuple<const char*, MailProtocol, const char*> good[] = {
      {" mail.example.jp ", Smtp, "smtp://mail.example.jp:25/ |"},
      {"smtp.example.jp:465", Smtp, "smtps://smtp.example.jp:465/ |"},
      {"pop.example.jp", Pop3, "pop3://pop.example.jp:110/ |"},
      {"pop3s://pop.example.jp", Pop3, "pop3s://pop.example.jp:995/ |"},
      {"SMTP://u%40x:p%2Fw%zz@host:587/path", Smtp, "smtp://host:587/ u@x|p/w%zz"},
      {"smtp://[::1]:2525", Smtp, "smtp://[::1]:2525/ |"}};
  for (const auto& [field, protocol, expected] : good) {
    auto parsed = parseServerAddress(field, protocol);
    ASSERT_TRUE(std::holds_alternative<ServerAddress>(parsed)) << field;
    const auto& a = std::get<ServerAddress>(parsed);
    EXPECT_EQ(a.curlUrl(protocol) + " " + a.user + "|" + a.password, expected);
  }
  for (const char* bad : {"", "　 ", "http://example.jp", "pop3://example.jp", "host:0",
                          "host:65536", "host:25x", "host:", "mail example.jp",
                          "host\r\nRCPT TO:<x@y>", "smtp://:pw@host", "smtp://[::1",
                          "smtp://[example.jp]:25"}) {
    auto parsed = parseServerAddress(bad, Smtp);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << bad;
    EXPECT_NE(std::get<std::string>(parsed).find("SMTPサーバー"), std::string::npos) << bad;
  }
}

}  // namespace
}  // namespace parupo::mail
