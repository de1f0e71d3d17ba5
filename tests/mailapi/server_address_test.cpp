#include "mailapi/server_address.h"

#include <gtest/gtest.h>

namespace parupo::mail {
namespace {

ServerAddress parseOk(std::string_view field, MailProtocol p = MailProtocol::Smtp) {
  auto r = parseServerAddress(field, p);
  EXPECT_TRUE(std::holds_alternative<ServerAddress>(r)) << field << ": " << std::get<std::string>(r);
  return std::holds_alternative<ServerAddress>(r) ? std::get<ServerAddress>(r) : ServerAddress{};
}

std::string parseError(std::string_view field, MailProtocol p = MailProtocol::Smtp) {
  auto r = parseServerAddress(field, p);
  EXPECT_TRUE(std::holds_alternative<std::string>(r)) << field;
  return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "";
}

TEST(ServerAddress, PlainHostsAndPortsPickTheProtocolDefaults) {
  auto a = parseOk(" mail.example.jp ");
  EXPECT_EQ(a.host, "mail.example.jp");
  EXPECT_EQ(a.port, 25);
  EXPECT_FALSE(a.tlsFromStart);
  EXPECT_FALSE(a.hasLogin);
  EXPECT_EQ(a.curlUrl(MailProtocol::Smtp), "smtp://mail.example.jp:25/");

  auto b = parseOk("127.0.0.1:2525");
  EXPECT_EQ(b.port, 2525);
  EXPECT_FALSE(b.tlsFromStart);

  auto c = parseOk("smtp.example.jp:465");
  EXPECT_TRUE(c.tlsFromStart);
  EXPECT_EQ(c.curlUrl(MailProtocol::Smtp), "smtps://smtp.example.jp:465/");

  auto p = parseOk("pop.example.jp", MailProtocol::Pop3);
  EXPECT_EQ(p.port, 110);
  EXPECT_EQ(parseOk("pop.example.jp:995", MailProtocol::Pop3).curlUrl(MailProtocol::Pop3),
            "pop3s://pop.example.jp:995/");
  EXPECT_EQ(parseOk("pop3s://pop.example.jp", MailProtocol::Pop3).port, 995);
}

TEST(ServerAddress, UrlsCarryCredentialsAndIpv6Literals) {
  auto a = parseOk("smtps://taro@example.jp:pa:ss@smtp.example.jp/ignored");
  EXPECT_TRUE(a.tlsFromStart);
  EXPECT_EQ(a.port, 465);
  EXPECT_TRUE(a.hasLogin);
  EXPECT_EQ(a.user, "taro@example.jp");
  EXPECT_EQ(a.password, "pa:ss");
  EXPECT_EQ(a.host, "smtp.example.jp");

  auto b = parseOk("SMTP://user%40x:p%2Fw%zz@host:587");
  EXPECT_FALSE(b.tlsFromStart);
  EXPECT_EQ(b.port, 587);
  EXPECT_EQ(b.user, "user@x");
  EXPECT_EQ(b.password, "p/w%zz");

  auto c = parseOk("smtp://user@host");
  EXPECT_TRUE(c.hasLogin);
  EXPECT_EQ(c.password, "");

  auto d = parseOk("smtp://[::1]:2525");
  EXPECT_EQ(d.host, "::1");
  EXPECT_EQ(d.curlUrl(MailProtocol::Smtp), "smtp://[::1]:2525/");
  EXPECT_EQ(parseOk("fe80::1").port, 25);
}

TEST(ServerAddress, BadFieldsAreExplainedWithoutGuessing) {
  EXPECT_NE(parseError("").find("SMTPサーバーが設定されていません"), std::string::npos);
  EXPECT_NE(parseError("　 ", MailProtocol::Pop3).find("POPサーバーが設定されていません"),
            std::string::npos);
  EXPECT_NE(parseError("http://example.jp").find("指定が正しくありません"), std::string::npos);
  EXPECT_NE(parseError("pop3://example.jp").find("smtp://"), std::string::npos);
  EXPECT_NE(parseError("host:0").find("ポート番号"), std::string::npos);
  EXPECT_NE(parseError("host:65536").find("ポート番号"), std::string::npos);
  EXPECT_NE(parseError("host:25x").find("ポート番号"), std::string::npos);
  EXPECT_NE(parseError("host:").find("ポート番号"), std::string::npos);
  parseError("mail example.jp");
  parseError("host\r\nRCPT TO:<x@y>");
  parseError("smtp://:pw@host");
  parseError("smtp://[::1");
  parseError("smtp://[example.jp]:25");
}

}  // namespace
}  // namespace parupo::mail
