// What the integration tests cannot see: each address form on its own; the forms the real
// servers are sent (CR LF commands, unclosed brackets, a copy to oneself) are proven there.
// And libcurl, loaded on demand: a missing or wrong library gives a reason, not a crash.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include <arpa/inet.h>

#include "mailapi/curl_api.h"
#include "mailapi/hello_name.h"
#include "mailapi/kept_connection.h"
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

// Mailboxes as "name|address" joined by " / ".
std::string joined(const std::vector<Mailbox>& mailboxes) {
  std::string out;
  for (const Mailbox& m : mailboxes) out += (out.empty() ? "" : " / ") + m.name + "|" + m.address;
  return out;
}

// The parsed list, or "!" and the refused entry.
std::string shown(std::string_view text) {
  auto parsed = parseAddressList(text);
  if (auto* bad = std::get_if<std::string>(&parsed)) return "!" + *bad;
  return joined(std::get<std::vector<Mailbox>>(parsed));
}

TEST(MailAddress, AddressesAsPeopleWriteThemGiveNamesAndBareAddresses) {
  const struct { const char *name, *text, *expected; } rows[] = {
      {"bare", " taro@example.jp ", "|taro@example.jp"},
      {"named", "Taro Yamada <taro@example.jp>", "Taro Yamada|taro@example.jp"},
      {"quoted with comma", "\"Yamada, Taro\" <taro@example.jp>", "Yamada, Taro|taro@example.jp"},
      {"quoted with escapes", R"("say \"hi\" \\o/" <a@x.jp>)", R"(say "hi" \o/|a@x.jp)"},
      {"escaped quote before a comma", R"("a\"b, c" <x@y.jp>, d@y.jp)", R"(a"b, c|x@y.jp / |d@y.jp)"},
      {"Japanese name, ideographic blanks", "　山田　太郎　<taro@example.jp>　", "山田　太郎|taro@example.jp"},
      {"TAB list with empty entries", "a@x.jp\t花子 <b@x.jp>\t\t", "|a@x.jp / 花子|b@x.jp"},
      {"comma and ideographic comma list", "a@x.jp, 花子 <b@x.jp>、< c@x.jp >", "|a@x.jp / 花子|b@x.jp / |c@x.jp"},
      {"semicolon list", "a@x.jp; \"B; C、D\" <b@x.jp>;", "|a@x.jp / B; C、D|b@x.jp"},
      {"nothing", " \t、", ""},
      {"no @ in brackets", "花子 <hanako.example.jp>", "!花子 <hanako.example.jp>"},
      {"quote left open", "\"Taro <b@x.jp>, c@x.jp", "!\"Taro <b@x.jp>, c@x.jp"},
      {"quote escaped to the end", R"("Taro\" <b@x.jp>)", R"(!"Taro\" <b@x.jp>)"},
      {"text after the bracket", "Taro <b@x.jp> x", "!Taro <b@x.jp> x"},
      {"quote inside a plain name", "Ta\"ro <b@x.jp>", "!Ta\"ro <b@x.jp>"},
      {"comma in a plain name", "Yamada, Taro <t@x.jp>", "!Yamada"},
      {"two addresses in brackets", "<a@x.jp, b@x.jp>", "!<a@x.jp, b@x.jp>"},
      {"DEL in a name", "Ta\x7fro <t@x.jp>", "!Ta\x7fro <t@x.jp>"},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text), row.expected) << row.name;
}

TEST(MailAddress, TheEnvelopeNamesTheSenderAndWhoIsAnswered) {
  const struct { const char *name, *to, *replyTo, *sender, *expected; } rows[] = {
      {"usual mail", "花子 <h@x.jp>", "山田 <t@x.jp>", "", "山田|t@x.jp > 花子|h@x.jp ? 山田|t@x.jp"},
      {"bad recipient", "a@x.jp, b@x.jp\r\nDATA", "t@x.jp", "", "宛先のメールアドレスが正しくありません: b@x.jp??DATA"},
      {"no reply-to", "h@x.jp", "　", "", "返信先のメールアドレスが設定されていません。初期設定で入力してください。"},
      {"two senders", "h@x.jp", "t@x.jp, u@x.jp", "", "返信先のメールアドレスが正しくありません: t@x.jp, u@x.jp"},
      {"bad answered list", "t@x.jp", "a@x.jp, <b@x.jp", "t@x.jp", "返信先のメールアドレスが正しくありません: <b@x.jp"},
      {"after the first TAB blind", "D <d@x.jp>\th@x.jp, i@x.jp\tt@x.jp", "t@x.jp", "",
       "|t@x.jp > D|d@x.jp ? |t@x.jp + |h@x.jp / |i@x.jp / |t@x.jp"},
      {"blind copies alone", " \th@x.jp", "t@x.jp", "", "宛先が入力されていません。"},
      {"bad blind copy", "h@x.jp\tt@x.jp\r\nDATA", "t@x.jp", "", "宛先のメールアドレスが正しくありません: t@x.jp??DATA"},
  };
  for (const auto& row : rows) {
    auto read = readEnvelope(row.to, row.replyTo, row.sender);
    auto* e = std::get_if<Envelope>(&read);
    const std::string blind = e && !e->blindCopies.empty() ? " + " + joined(e->blindCopies) : "";
    EXPECT_EQ(e ? joined({e->sender}) + " > " + joined(e->recipients) + " ? " + joined(e->replyTo) + blind
                : std::get<std::string>(read),
              row.expected) << row.name;
  }
}

TEST(ServerAddress, FieldsGiveTheUrlAndCredentialsOrAnError) {
  using enum MailProtocol;
  const std::tuple<const char*, MailProtocol, const char*> good[] = {
      {" mail.example.jp ", Smtp, "smtp://mail.example.jp:25/ |"},
      {"smtp.example.jp:465", Smtp, "smtps://smtp.example.jp:465/ |"},
      {"pop.example.jp", Pop3, "pop3://pop.example.jp:110/ |"},
      {"pop3s://pop.example.jp", Pop3, "pop3s://pop.example.jp:995/ |"},
      {"SMTP://u%40x:p%2Fw%zz@host:587/client.example.jp", Smtp, "smtp://host:587/client.example.jp u@x|p/w%zz"},
      {"smtp://host/%5B192.0.2.1%5D", Smtp, "smtp://host:25/%5B192.0.2.1%5D |"},
      {"pop3://pop.example.jp/1", Pop3, "pop3://pop.example.jp:110/ |"}};  // [::1]:port is proven on a real server
  for (const auto& [field, protocol, expected] : good) {
    auto parsed = parseServerAddress(field, protocol);
    ASSERT_TRUE(std::holds_alternative<ServerAddress>(parsed)) << field;
    const auto& a = std::get<ServerAddress>(parsed);
    EXPECT_EQ(a.curlUrl(protocol, a.helloName) + " " + a.user + "|" + a.password, expected);
  }
  for (const char* bad : {"", "　 ", "http://example.jp", "pop3://example.jp", "host:0", "host:65536", "host:25x",
                          "host:", "mail example.jp", "host\r\nRCPT TO:<x@y>", "smtp://:pw@host",
                          "smtp://[::1", "smtp://[example.jp]:25", "smtp://host/client example.jp",
                          "smtp://host/a%0D%0ARSET", "smtp://host/a/b", "smtp://host/[1.2.3.4"}) {
    auto parsed = parseServerAddress(bad, Smtp);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << bad;
    EXPECT_NE(std::get<std::string>(parsed).find("SMTPサーバー"), std::string::npos) << bad;
  }
}

TEST(HelloName, AFullyQualifiedNameOrAnAddressLiteral) {
  for (const char* name : {"client.example.jp", "pc-1.home.arpa", "a.b"}) EXPECT_TRUE(isFullyQualified(name)) << name;
  for (const char* name : {"vm", "desk", "my-pc", "localhost.localdomain", "localhost", "192.0.2.1", ".example.jp", "example.jp.",
                           "a..b", "-a.b", "a b.c", ""}) {
    EXPECT_FALSE(isFullyQualified(name)) << name;
  }
  const auto loopback = std::get<ServerAddress>(parseServerAddress("[::1]", MailProtocol::Smtp));
  EXPECT_EQ(loopback.curlUrl(MailProtocol::Smtp, "[IPv6:::1]"), "smtp://[::1]:25/%5BIPv6%3A%3A%3A1%5D");
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  inet_pton(AF_INET6, "2001:db8::1", &v6.sin6_addr);
  sockaddr_in6 mapped = v6;
  inet_pton(AF_INET6, "::ffff:192.0.2.10", &mapped.sin6_addr);
  EXPECT_EQ(addressLiteral(reinterpret_cast<sockaddr*>(&v6)), "[IPv6:2001:db8::1]");
  EXPECT_EQ(addressLiteral(reinterpret_cast<sockaddr*>(&mapped)), "[192.0.2.10]");
}

// A stand-in for libcurl that records what is done to its one handle.
std::vector<std::string> curlCalls;

TEST(KeptConnection, TheHandleIsResetAfterEveryTransferBeforeItIsKeptOrClosed) {
  using namespace std::chrono_literals;
  CurlApi api{};
  api.easy_init = [] { static int handle; curlCalls.push_back("init"); return reinterpret_cast<CURL*>(&handle); };
  api.easy_reset = [](CURL*) { curlCalls.push_back("reset"); };
  api.easy_cleanup = [](CURL*) { curlCalls.push_back("cleanup"); };
  auto transfer = [&](KeptConnection& connection, const std::string& key) {
    KeptConnection::Lease lease = connection.take(api, key);
    curlCalls.push_back(key + " " + std::exchange(lease.memo(), "url"));
  };
  for (auto idle : {0ms, 3600000ms}) {
    curlCalls.clear();
    {
      KeptConnection connection(idle);
      for (const char* key : {"a", "a", "b"}) transfer(connection, key);  // a second server closes the first
      curlCalls.push_back("end");
    }
    using Calls = std::vector<std::string>;
    const Calls expected = idle.count() == 0
                               ? Calls{"init", "a ", "reset", "cleanup", "init", "a ", "reset", "cleanup", "init", "b ",
                                       "reset", "cleanup", "end"}
                               : Calls{"init", "a ", "reset", "a url", "reset", "cleanup", "init", "b ", "reset", "end",
                                       "cleanup"};
    EXPECT_EQ(curlCalls, expected) << idle.count();
  }
}

TEST(CurlApi, LoadsTheSystemLibraryOnceAndExplainsAMissingOrWrongOne) {
  CurlApi api{};
  EXPECT_EQ(loadCurlApi("libcurl.so.4", api), "");
  EXPECT_GE(api.version_info(CURLVERSION_NOW)->version_num, 0x075500u);
  const struct { const char *name, *file, *reason; } failures[] = {
      {"missing", "libparupo-none.so.4", "libparupo-none.so.4"}, {"not libcurl", "libc.so.6", "関数がありません: curl_global_init"}};
  for (const auto& f : failures) {
    const std::string error = loadCurlApi(f.file, api);
    EXPECT_TRUE(error.starts_with(std::string("メールの送受信に必要な libcurl（") + f.file + "）を読み込めませんでした（")) << error;
    EXPECT_NE(error.find(f.reason), std::string::npos) << f.name << ": " << error;
    EXPECT_EQ(api.easy_init, nullptr) << f.name;
  }
  std::string error;
  EXPECT_TRUE(curlApi(error) != nullptr && curlApi(error) == curlApi(error)) << error;  // loaded once
}

}  // namespace
}  // namespace parupo::mail
