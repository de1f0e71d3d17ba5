// What the integration tests cannot see: each address form on its own.
#include <gtest/gtest.h>

#include <tuple>

#include "mailapi/mail_address.h"
#include "mailapi/server_address.h"

namespace parupo::mail {
namespace {

TEST(MailAddress, OnlyBareAddressesThatCannotCarryCommandsPass) {
  EXPECT_TRUE(isValidAddress("taro.yamada+tag@mail.example.jp") && isValidAddress("o'neil@x"));
  for (const char* bad : {"", "@example.jp", "taro@", "taro", "a@b@c", "a b@c", "a@b\n", "<a@b>", "Taro <a@b>",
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
  for (const char* bad : {"", "　 ", "http://example.jp", "pop3://example.jp", "host:0", "host:65536", "host:25x",
                          "host:", "mail example.jp", "host\r\nRCPT TO:<x@y>", "smtp://:pw@host",
                          "smtp://[::1", "smtp://[example.jp]:25"}) {
    auto parsed = parseServerAddress(bad, Smtp);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << bad;
    EXPECT_NE(std::get<std::string>(parsed).find("SMTPサーバー"), std::string::npos) << bad;
  }
}

}  // namespace
}  // namespace parupo::mail
