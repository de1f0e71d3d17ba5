// What the integration tests cannot see: each address form on its own; the forms the real
// servers are sent (quoted names with commas and escapes, lists by comma and 、, CR LF
// commands, unclosed brackets, a copy to oneself) are proven there.
// And libcurl, loaded on demand: a missing or wrong library gives a reason, not a crash.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include <arpa/inet.h>

#include "mailapi/curl_api.h"
#include "mailapi/hello_name.h"
#include "mailapi/kept_connection.h"
#include "mailapi/mail_address.h"
#include "mailapi/mail_error.h"
#include "mailapi/server_address.h"
#include "mailapi/tls_trust.h"

namespace parupo::mail {
namespace {

TEST(MailAddress, OnlyBareAddressesThatCannotCarryCommandsPass) {
  for (const char* good : {"taro.yamada+tag@mail.example.jp", "o'neil@x"}) EXPECT_TRUE(isValidAddress(good)) << good;
  for (const char* bad :
       {"", "@example.jp", "taro@", "taro", "a@b@c", "a b@c", "a@b\n", "<a@b>", "Taro <a@b>", "a@b,c@d", "a@b;c@d",
        "\"a\"@b", "a@[1.2.3.4]", "a(b)@c", "a\\b@c", "a:b@c", "tarō@example.jp", "a\x7f@b"}) {
    EXPECT_FALSE(isValidAddress(bad)) << bad;
  }
  EXPECT_FALSE(isValidAddress(std::string(250, 'a') + "@b.jp"));
}

// The parsed list as "name|address" joined by " / ", or "!" and the refused entry.
std::string shown(std::string_view text) {
  auto parsed = parseAddressList(text);
  if (auto* bad = std::get_if<std::string>(&parsed)) return "!" + *bad;
  std::string out;
  for (const Mailbox& m : std::get<std::vector<Mailbox>>(parsed))
    out += (out.empty() ? "" : " / ") + m.name + "|" + m.address;
  return out;
}

TEST(MailAddress, AddressesAsPeopleWriteThemGiveNamesAndBareAddresses) {
  const struct {
    const char *name, *text, *expected;
  } rows[] = {
      {"bare", " taro@example.jp ", "|taro@example.jp"},
      {"escaped quote before a comma", R"("a\"b, c" <x@y.jp>, d@y.jp)", R"(a"b, c|x@y.jp / |d@y.jp)"},
      {"Japanese name, ideographic blanks", "　山田　太郎　<taro@example.jp>　", "山田　太郎|taro@example.jp"},
      {"blanks inside the brackets", "< c@x.jp >", "|c@x.jp"},
      {"nothing", " \t、", ""},
      {"no @ in brackets", "花子 <hanako.example.jp>", "!花子 <hanako.example.jp>"},
      {"quote left open", "\"Taro <b@x.jp>, c@x.jp", "!\"Taro <b@x.jp>, c@x.jp"},
      {"quote escaped to the end", R"("Taro\" <b@x.jp>)", R"(!"Taro\" <b@x.jp>)"},
      {"quote inside a plain name", "Ta\"ro <b@x.jp>", "!Ta\"ro <b@x.jp>"},
      {"comma in a plain name", "Yamada, Taro <t@x.jp>", "!Yamada"},
      {"two addresses in brackets", "<a@x.jp, b@x.jp>", "!<a@x.jp, b@x.jp>"},
      {"DEL in a name", "Ta\x7fro <t@x.jp>", "!Ta\x7fro <t@x.jp>"},
  };
  for (const auto& row : rows) EXPECT_EQ(shown(row.text), row.expected) << row.name;
}

// The envelopes that go out, blind copies and the copy to oneself among them, are proven on a
// real server, as are a missing recipient and a command in one.
TEST(MailAddress, TheEnvelopeRefusesWhatCannotBeSent) {
  using enum MailErrorKind;
  const struct {
    const char *name, *to, *replyTo, *sender;
    MailErrorKind kind;
    const char* about;
  } rows[] = {
      {"no reply-to", "h@x.jp", "　", "", ReplyToMissing, ""},
      {"two senders", "h@x.jp", "t@x.jp, u@x.jp", "", ReplyToInvalid, "t@x.jp, u@x.jp"},
      {"bad answered list", "t@x.jp", "a@x.jp, <b@x.jp", "t@x.jp", ReplyToInvalid, "<b@x.jp"},
      {"blind copies alone", " \th@x.jp", "t@x.jp", "", RecipientMissing, ""},
      {"bad blind copy", "h@x.jp\tt@x.jp\r\nDATA", "t@x.jp", "", RecipientInvalid, "t@x.jp??DATA"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto read = readEnvelope(row.to, row.replyTo, row.sender);
    ASSERT_TRUE(std::holds_alternative<MailError>(read));
    EXPECT_EQ(std::get<MailError>(read).kind, row.kind);
    EXPECT_EQ(std::get<MailError>(read).about, row.about);
  }
}

TEST(ServerAddress, FieldsGiveTheUrlAndCredentialsOrWhatIsWrong) {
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
  using enum MailErrorKind;
  const std::pair<const char*, MailErrorKind> bad[] = {// empty, and a command in it: on a real server
                                                       {"　 ", ServerMissing},
                                                       {"http://example.jp", ServerUnknownScheme},
                                                       {"pop3://example.jp", ServerUnknownScheme},
                                                       {"host:0", ServerBadPort},
                                                       {"host:65536", ServerBadPort},
                                                       {"host:25x", ServerBadPort},
                                                       {"host:", ServerBadPort},
                                                       {"[::1]:", ServerBadPort},
                                                       {"mail example.jp", ServerBadName},
                                                       {"smtp://:pw@host", ServerEmptyUser},
                                                       {"smtp://u:p%0A@host", ServerLoginControlCharacters},
                                                       {"smtp://[::1", ServerMalformed},
                                                       {"smtp://[example.jp]:25", ServerMalformed},
                                                       {"[::1]x", ServerMalformed},
                                                       {"smtp://host/client example.jp", ServerBadHelloName},
                                                       {"smtp://host/a%0D%0ARSET", ServerBadHelloName},
                                                       {"smtp://host/a/b", ServerBadHelloName},
                                                       {"smtp://host/[1.2.3.4", ServerBadHelloName}};
  for (const auto& [field, kind] : bad) {
    auto parsed = parseServerAddress(field, Smtp);
    ASSERT_TRUE(std::holds_alternative<MailError>(parsed)) << field;
    EXPECT_EQ(std::get<MailError>(parsed).kind, kind) << field;
  }
  // A refusal shows the password as "***", whatever it holds (a slash in it: end to end), and
  // a "://" counts as the scheme's end only after a scheme's name.
  const std::pair<const char*, const char*> secret[] = {
      {"taro:S3cret@mail.example.jp", "taro:***@mail.example.jp"},
      {"smtp://u:S3cret@host:0", "smtp://u:***@host:0"},
      {"pop3://taro:S3c@ret@mail example.jp", "pop3://taro:***@mail example.jp"},
      {"taro:S3cret@smtp://mail.example.jp", "taro:***@smtp://mail.example.jp"},
      {"taro:a://S3cret@mail.example.jp", "taro:***@mail.example.jp"},
      {"smtp://u:a://S3cret@host:0", "smtp://u:***@host:0"},
      {"1smtp://u:S3cret@host", "1smtp:***@host"}};
  for (const auto& [field, shown] : secret) {
    const MailError refusal = std::get<MailError>(parseServerAddress(field, field[0] == 'p' ? Pop3 : Smtp));
    EXPECT_EQ(mailErrorText(refusal).find("S3c"), std::string::npos) << field;
    EXPECT_EQ(refusal.about, shown);
  }
}

// How a sentence is put together: the server's and scheme's names, the texts filled in, the POP
// sentence where it has its own, and what follows a transfer's. The other sentences are the table
// in mail_error_text.cpp as it stands; most are read from real servers in test_mail_servers.py.
TEST(MailErrorText, EachPieceOfASentenceIsFilledIn) {
  using enum MailErrorKind;
  constexpr MailProtocol kPop = MailProtocol::Pop3, kSmtp = MailProtocol::Smtp;
  const struct {
    MailError error;
    const char* text;
  } rows[] = {
      {{ServerMissing, kPop}, "POPサーバーが設定されていません。初期設定で入力してください。"},
      {{ServerUnknownScheme, kSmtp, "http://x"},
       "SMTPサーバーの指定が正しくありません（smtp://、smtps:// またはサーバー名を指定してください）: http://x"},
      {{ServerUnknownScheme, kPop, "x://y"},
       "POPサーバーの指定が正しくありません（pop3://、pop3s:// またはサーバー名を指定してください）: x://y"},
      {{ServerMalformed, kSmtp, "{detail}"}, "SMTPサーバーの指定が正しくありません: {detail}"},
      {{CurlNotLoaded, kSmtp, "c.so", "", "no file"},
       "メールの送受信に必要な libcurl（c.so）を読み込めませんでした（no file）。"},
      {{CurlTooOld, kSmtp, "c.so", "", "7.1"},
       "メールの送受信に必要な libcurl（c.so）を読み込めませんでした（版 7.1 は古すぎます。7.85.0 以降が必要です）。"},
      {{TransferSetupFailed}, "メール送信の準備ができませんでした（libcurl の初期化に失敗）。"},
      {{TransferSetupFailed, kPop}, "受信チェックの準備ができませんでした（libcurl の初期化に失敗）。"},
      // libcurl's words only where the kind leaves open what happened
      {{ConnectFailed, kSmtp, "h:1", "", "Failed to connect to h port 1: Couldn't connect to server"},
       "SMTPサーバー（h:1）に接続できません。"},
      {{TimedOut, kSmtp, "h:1", "", "t"}, "SMTPサーバー（h:1）から応答がないため中止しました。"},
      {{TlsFailed, kPop, "", "", "wrong version number"},
       "POPサーバーとの暗号化通信を始められませんでした。（wrong version number）"},
      {{TransferFailed, kSmtp}, "メールを送信できませんでした。"},
      {{CertificateUntrusted, kSmtp, "/p/cacert.pem"},  // no fingerprint known (not OpenSSL): no empty brackets
       "SMTPサーバーの証明書は自己署名のものか、システムが信頼していない認証局が発行したものです。このサーバーを信頼す"
       "る場合は、"
       "まず証明書のSHA-"
       "256フィンガープリントがサーバーの提供者の公開しているものと同じであることを確かめてから、その証明書（または"
       "認証局の証明書）を cacert.pem "
       "という名前でぱるぽのフォルダーに置く（/p/cacert.pem）か、システムの証明書ストアに追加してください。"},
      {{LoginRefused, kPop, "", "-ERR no", "d"},
       "POPサーバーへのログインに失敗しました。ユーザー名とパスワードを確認してください。 サーバーの応答: -ERR no"},
      {{Refused, kSmtp, "", "530 5.7.0 no"}, "SMTPサーバーに受け付けられませんでした。 サーバーの応答: 530 5.7.0 no"},
      {{Refused, kSmtp, "", "552 big"},
       "SMTPサーバーに受け付けられませんでした。メッセージが大きすぎます。 サーバーの応答: 552 big"},
      {{Refused, kSmtp, "", "550 5.1.1 <x@y>: unknown"},
       "SMTPサーバーに受け付けられませんでした。宛先が存在しません。 サーバーの応答: 550 5.1.1 <x@y>: unknown"},
      {{Stopped}, "送信を中止しました（メールは送られていません）"},
      {{StoppedAfterUpload},
       "送信を中止しましたが、メールはすでにサーバーに届いている可能性があります。送信済みか確認してから送り直してくだ"
       "さい。"},
      {{Unexpected, kSmtp, "", "", "bad_alloc"}, "メールを送信できませんでした（bad_alloc）。"},
      {{Unexpected, kPop}, "受信チェックに失敗しました。"},
  };
  for (const auto& row : rows) EXPECT_EQ(mailErrorText(row.error), row.text) << kindName(row.error.kind);
}

// A failure asks the user to look at the settings; a stop the user chose is no failure.
TEST(MailErrorText, TheSendBoxesAddAdviceToFailuresButNotToStops) {
  using enum MailErrorKind;
  const MailError refused{Refused, MailProtocol::Smtp, "", "421 busy"}, stopped{StoppedAfterUpload};
  EXPECT_EQ(sendErrorMessage(refused), mailErrorText(refused) + "\r\nエラーが発生しました\r\n設定を確認してください。");
  EXPECT_EQ(sendErrorMessage(stopped), mailErrorText(stopped));
  EXPECT_EQ(copyErrorMessage(refused, "a@x.jp\tb@x.jp", "me@x.jp"),
            mailErrorText(refused) +
                "\r\na@x.jp、b@x.jp 宛のメールは送信しました。\r\n控え（me@x.jp "
                "宛）の送信に失敗しました。設定を確認してください。");
  EXPECT_EQ(copyErrorMessage(stopped, "a@x.jp", "me@x.jp"),
            mailErrorText(stopped) + "\r\na@x.jp 宛のメールは送信しました。");
  EXPECT_EQ(sendResultText(std::nullopt), "");
  EXPECT_EQ(sendResultText(refused), mailErrorText(refused));
}

// The loopback servers show a self-signed certificate and a mismatched name; the rest here.
TEST(Certificate, EachCommonFailureHasItsOwnKind) {
  using enum MailErrorKind;
  const struct {
    const char* name;
    long result;
    const char* detail;
    MailErrorKind kind;
  } rows[] = {{"private authority", 20, "", CertificateUntrusted},
              {"expired", 10, "", CertificateExpired},
              {"not yet valid", 9, "", CertificateExpired},
              {"revoked", 23, "", CertificateRejected}};
  for (const auto& r : rows) EXPECT_EQ(certificateFailure(r.result, r.detail), r.kind) << r.name;
}

// What curl_version_info says libcurl trusts by itself decides how cacert.pem is given; that the
// joined bundle trusts both is proven on loopback servers.
TEST(Certificate, TheTrustFileIsJoinedToTheBundleOfALibcurlWithoutACaFolder) {
  CurlApi api{};
  api.version_info = [](CURLversion) {
    static curl_version_info_data info{};
    info.cainfo = "/opt/curl/ca-bundle.crt";  // and no CA folder (capath)
    return &info;
  };
  EXPECT_EQ(planTrust(builtInTrust(api)), (TrustPlan{.asCaFile = false, .systemBundle = "/opt/curl/ca-bundle.crt"}));
  EXPECT_EQ(planTrust({.caFolder = "/etc/ssl/certs", .caBundle = "/etc/ssl/certs/ca-certificates.crt"}), TrustPlan{});
}

TEST(HelloName, AFullyQualifiedNameOrAnAddressLiteral) {
  for (const char* name : {"client.example.jp", "pc-1.home.arpa", "a.b"}) EXPECT_TRUE(isFullyQualified(name)) << name;
  for (const char* name : {"vm", "desk", "my-pc", "localhost.localdomain", "localhost", "192.0.2.1", ".example.jp",
                           "example.jp.", "a..b", "-a.b", "a b.c", ""}) {
    EXPECT_FALSE(isFullyQualified(name)) << name;
  }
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
  api.easy_init = [] {
    static int handle;
    curlCalls.push_back("init");
    return reinterpret_cast<CURL*>(&handle);
  };
  api.easy_reset = [](CURL*) { curlCalls.push_back("reset"); };
  api.easy_cleanup = [](CURL*) { curlCalls.push_back("cleanup"); };
  auto transfer = [&](KeptConnection& connection, const std::string& key) {
    KeptConnection::Lease lease = connection.take(api, key);
    curlCalls.push_back(key + " " + std::exchange(lease.memo(), "url"));
  };
  const struct {
    std::chrono::milliseconds idle;
    std::vector<std::string> calls;
  } rows[] = {
      {0ms,
       {"init", "a ", "reset", "cleanup", "init", "a ", "reset", "cleanup", "init", "b ", "reset", "cleanup", "end"}},
      {1h, {"init", "a ", "reset", "a url", "reset", "cleanup", "init", "b ", "reset", "end", "cleanup"}}};
  for (const auto& row : rows) {
    curlCalls.clear();
    {
      KeptConnection connection(row.idle);
      for (const char* key : {"a", "a", "b"}) transfer(connection, key);  // a second server closes the first
      curlCalls.push_back("end");
    }
    EXPECT_EQ(curlCalls, row.calls) << row.idle.count();
  }
}

// The system's libcurl is loaded by every send in test_mail_servers.py.
TEST(CurlApi, AMissingOrWrongLibraryIsExplained) {
  CurlApi api{};
  const struct {
    const char *name, *file;
    MailErrorKind kind;
    const char* detail;
  } failures[] = {{"missing", "libparupo-none.so.4", MailErrorKind::CurlNotLoaded, "libparupo-none.so.4"},
                  {"not libcurl", "libc.so.6", MailErrorKind::CurlFunctionsMissing, "curl_global_init"}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    const std::optional<MailError> error = loadCurlApi(f.file, api);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, f.kind);
    EXPECT_EQ(error->about, f.file);
    EXPECT_NE(error->detail.find(f.detail), std::string::npos) << error->detail;
    EXPECT_EQ(api.easy_init, nullptr);
  }
}

}  // namespace
}  // namespace parupo::mail
