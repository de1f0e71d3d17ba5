// The logins' passwords outside PP1.dat: the keys of the server fields, the field with and
// without its password, the move into the keyring and where a send's password comes from.
#include "core/login_passwords.h"

#include <gtest/gtest.h>

#include "core/password_source.h"
#include "support/fake_keyring.h"

namespace parupo {
namespace {

using test::FakeKeyring;
using test::FakePasswordBox;

TEST(LoginPasswords, KeysOfTheServerFields) {
  struct Row {
    const char* name;
    std::string field;
    std::optional<KeyringKey> key;
  };
  const Row rows[] = {
      {"submission", "smtp://taro@smtp.example.jp:587", KeyringKey{"smtp", "smtp.example.jp", 587, "taro"}},
      {"password in the field", "smtp://taro:pw@smtp.example.jp:587",
       KeyringKey{"smtp", "smtp.example.jp", 587, "taro"}},
      {"tls port by scheme", "smtps://taro@mail.example.jp", KeyringKey{"smtp", "mail.example.jp", 465, "taro"}},
      {"encoded user", "smtp://taro%40example.jp@h.example.jp:587",
       KeyringKey{"smtp", "h.example.jp", 587, "taro@example.jp"}},
      {"no login", "smtp.example.jp:25", std::nullopt},
      {"unreadable", "smtp://:pw@host", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(smtpLoginKey(row.field), row.key) << row.name;
  EXPECT_EQ(popLoginKey("pop.example.jp", "taro"), (KeyringKey{"pop3", "pop.example.jp", 110, "taro"}));
  EXPECT_EQ(popLoginKey("pop3s://pop.example.jp", "taro"), (KeyringKey{"pop3", "pop.example.jp", 995, "taro"}));
  EXPECT_EQ(popLoginKey("pop.example.jp", ""), std::nullopt);
  EXPECT_EQ(popLoginKey("", "taro"), std::nullopt);
}

TEST(LoginPasswords, FieldWithoutAndWithThePassword) {
  const std::pair<std::string, std::string> rows[] = {
      {"smtp://taro:pw@host:587", "smtp://taro@host:587"},
      {"smtps://taro:p@ss:w@host/client.example.jp", "smtps://taro@host/client.example.jp"},
      {"smtp://taro@host:587", "smtp://taro@host:587"},
      {"smtp://taro:@host", "smtp://taro@host"},
      {"host:25", "host:25"},
  };
  for (const auto& [field, bare] : rows) EXPECT_EQ(smtpFieldWithoutPassword(field), bare) << field;

  // Whatever a password holds, the mail library reads back exactly it, and taking it out
  // gives the field as typed.
  for (const std::string password : {"pw", "p@ss:w/rd%41 ", "秘密"}) {
    const std::string field = smtpFieldWithPassword("smtp://taro@host:587/client.example.jp", password);
    EXPECT_EQ(smtpFieldPassword(field), password) << field;
    EXPECT_EQ(smtpLoginKey(field), (KeyringKey{"smtp", "host", 587, "taro"})) << field;
    EXPECT_EQ(smtpFieldWithoutPassword(field), "smtp://taro@host:587/client.example.jp") << field;
  }
  EXPECT_EQ(smtpFieldWithPassword("smtp://taro:old@host", "new"), "smtp://taro:new@host");
}

TEST(LoginPasswords, MoveStoresEachPasswordBeforeTheSettingsChange) {
  const Settings before{.smtpServer = "smtp://taro:s%2Fmtp@smtp.example.jp:587",
                        .popServer = "pop.example.jp",
                        .popUser = "hanako",
                        .popPassword = "pop,pw"};
  FakeKeyring keyring;
  Settings st = before;
  EXPECT_EQ(movePasswordsToKeyring(st, keyring), "");
  EXPECT_EQ(st.smtpServer, "smtp://taro@smtp.example.jp:587");
  EXPECT_EQ(st.popPassword, "");
  EXPECT_EQ(st.popUser, "hanako");
  EXPECT_EQ(keyring.items, (std::map<std::string, std::string>{{"smtp taro@smtp.example.jp:587", "s/mtp"},
                                                               {"pop3 hanako@pop.example.jp:110", "pop,pw"}}));
  EXPECT_EQ(movePasswordsToKeyring(st, keyring), kNothingToMove);

  // A refused store, or no keyring at all: the settings stay as they were, and the text says why.
  keyring.storeRefusal = "キーリングに保存できませんでした。locked";
  st = before;
  EXPECT_NE(movePasswordsToKeyring(st, keyring).find("locked"), std::string::npos);
  EXPECT_EQ(st.smtpServer, before.smtpServer);
  EXPECT_EQ(st.popPassword, before.popPassword);
  FakeKeyring none;
  none.answering = false;
  EXPECT_NE(movePasswordsToKeyring(st, none).find("見つかりません"), std::string::npos);
  EXPECT_EQ(st.smtpServer, before.smtpServer);
}

TEST(PasswordSource, KeyringFirstThenTheBoxAndARefusalForgets) {
  const KeyringKey smtp{"smtp", "smtp.example.jp", 587, "taro"};
  FakeKeyring keyring;
  FakePasswordBox box;
  PasswordSource source(keyring, box);
  keyring.items["smtp taro@smtp.example.jp:587"] = "stored";
  EXPECT_EQ(source.passwordFor(smtp), "stored");
  EXPECT_TRUE(box.asked.empty());

  // Refused: forgotten; the box asks, with the check shown, and its password replaces the old one.
  source.refused(smtp);
  EXPECT_EQ(keyring.forgotten, std::vector<std::string>{"smtp taro@smtp.example.jp:587"});
  box.answers = {PasswordAnswer{"new", true}};
  EXPECT_EQ(source.passwordFor(smtp), "new");
  ASSERT_EQ(box.asked.size(), 1u);
  EXPECT_EQ(box.asked[0].account, "taro@smtp.example.jp");
  EXPECT_TRUE(box.asked[0].keyringAnswers);
  EXPECT_EQ(box.asked[0].note, "");
  EXPECT_EQ(keyring.items["smtp taro@smtp.example.jp:587"], "new");

  // The check left off: used for this run only, never stored; cancelled: nothing.
  const KeyringKey pop{"pop3", "pop.example.jp", 110, "taro"};
  box.answers = {PasswordAnswer{"once", false}};
  EXPECT_EQ(source.passwordFor(pop), "once");
  EXPECT_EQ(source.passwordFor(pop), "once");
  EXPECT_EQ(keyring.items.count("pop3 taro@pop.example.jp:110"), 0u);
  source.refused(pop);
  EXPECT_EQ(source.passwordFor(pop), std::nullopt);
  EXPECT_EQ(box.asked.size(), 3u);
}

TEST(PasswordSource, WithoutAKeyringTheBoxSaysOnceThatThePasswordIsKeptForThisRun) {
  FakeKeyring keyring;
  keyring.answering = false;
  FakePasswordBox box;
  PasswordSource source(keyring, box);
  box.answers = {PasswordAnswer{"a", true}, PasswordAnswer{"b", true}};
  EXPECT_EQ(source.passwordFor({"smtp", "h", 587, "taro"}), "a");
  EXPECT_EQ(source.passwordFor({"smtp", "h", 587, "taro"}), "a");
  EXPECT_EQ(source.passwordFor({"pop3", "h", 110, "taro"}), "b");
  ASSERT_EQ(box.asked.size(), 2u);
  EXPECT_FALSE(box.asked[0].keyringAnswers);
  EXPECT_EQ(box.asked[0].note, kMemoryOnlyNote);
  EXPECT_EQ(box.asked[1].note, "");
  EXPECT_TRUE(keyring.items.empty());
}

}  // namespace
}  // namespace parupo
