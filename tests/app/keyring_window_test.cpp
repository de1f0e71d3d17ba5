// The main window with a fake keyring and password box: the move of PP1.dat's passwords,
// the box a send asks with, its cancel, and a refused login.
#include <gtest/gtest.h>

#include "app/form1_fixture.h"

namespace parupo {
namespace {

using namespace test;

using KeyringWindowTest = Form1Fixture<FakeMail>;

TEST_F(KeyringWindowTest, MoveWritesPP1OnlyOnceTheKeyringHoldsThePasswords) {
  pp1.smtpServer = "smtp://taro:pw@smtp.example.jp:587";
  putPP1();
  auto form = start();
  const std::string before = file("PP1.dat");
  keyring.storeRefusal = "キーリングに保存できませんでした。Cannot create an item in a locked collection";
  the<QAction>(*form, "MoveToKeyring")->trigger();
  EXPECT_EQ(file("PP1.dat"), before);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find("locked collection"), std::string::npos);
  EXPECT_EQ(the<QLineEdit>(*form, "Text2")->text(), u("smtp://taro:pw@smtp.example.jp:587"));

  keyring.storeRefusal.clear();
  the<QAction>(*form, "MoveToKeyring")->trigger();
  EXPECT_EQ(dialogs.messages.back(), "パスワードをキーリングに移しました");
  EXPECT_EQ(keyring.items, (std::map<std::string, std::string>{{"smtp taro@smtp.example.jp:587", "pw"},
                                                               {"pop3 山田@pop.example.jp:110", "秘密,です"}}));
  EXPECT_EQ(the<QLineEdit>(*form, "Text2")->text(), u("smtp://taro@smtp.example.jp:587"));
  EXPECT_EQ(the<QLineEdit>(*form, "Text10")->text(), u(""));
  const Settings saved = savedPP1();
  EXPECT_EQ(saved.smtpServer, "smtp://taro@smtp.example.jp:587");
  EXPECT_EQ(saved.popPassword, "");
  EXPECT_EQ(saved.popUser, "山田");
  EXPECT_EQ(file("PP1.dat").find("pw@"), std::string::npos);
}

class KeyringSendTest : public Form1Fixture<FakeMail> {
 protected:
  std::unique_ptr<Form1> startToSend(const std::string& smtp, bool receiveFirst) {
    pp1.smtpServer = smtp;
    pp1.popPassword = "";
    pp1.receiveFirst = receiveFirst;
    putPP1();
    auto form = start();
    form->setRecipient("hanako@example.jp");
    return form;
  }
  // Every file of the program folder, whatever it holds, is free of `text`.
  void expectNoFileHolds(const std::string& text) {
    for (const auto& f : std::filesystem::recursive_directory_iterator(folder.path())) {
      if (!f.is_regular_file()) continue;
      EXPECT_EQ(readBytes(f.path()).find(text), std::string::npos) << f.path();
    }
  }
};

TEST_F(KeyringSendTest, TheBoxAsksCancelSendsNothingAndARefusedLoginForgets) {
  auto form = startToSend("smtp://taro@smtp.example.jp:587", false);
  EXPECT_EQ(form->send(), SendOutcome::NotSent);  // cancelled: no call, no box, no error.txt
  ASSERT_EQ(passwordBox.asked.size(), 1u);
  EXPECT_EQ(passwordBox.asked[0].account, "taro@smtp.example.jp");
  EXPECT_TRUE(passwordBox.asked[0].keyringAnswers);
  EXPECT_TRUE(mail.sends.empty());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "error.txt"));
  EXPECT_EQ(form->caption(), kProgramCaption);

  passwordBox.answers = {PasswordAnswer{"Wrong-Pa55", true}};
  mail.sendResults = {mail::MailError{.kind = mail::MailErrorKind::LoginRefused}};
  EXPECT_EQ(form->send(), SendOutcome::Failed);
  EXPECT_EQ(mail.sends.at(0).server, "smtp://taro:Wrong-Pa55@smtp.example.jp:587");
  EXPECT_EQ(keyring.forgotten, std::vector<std::string>{"smtp taro@smtp.example.jp:587"});
  EXPECT_TRUE(keyring.items.empty());

  passwordBox.answers = {PasswordAnswer{"Right-Pa55", true}};
  EXPECT_EQ(form->send(), SendOutcome::Sent);
  EXPECT_EQ(form->send(), SendOutcome::Sent);  // known for the run: not asked again
  EXPECT_EQ(passwordBox.asked.size(), 3u);
  EXPECT_EQ(mail.sends.at(2).server, "smtp://taro:Right-Pa55@smtp.example.jp:587");
  EXPECT_EQ(keyring.items["smtp taro@smtp.example.jp:587"], "Right-Pa55");
  form->close();
  EXPECT_EQ(savedPP1().smtpServer, "smtp://taro@smtp.example.jp:587");
  expectNoFileHolds("Pa55");
}

TEST_F(KeyringSendTest, TheMailCheckTakesItsPasswordFromTheKeyringAndACancelOnlySkipsIt) {
  auto form = startToSend("smtp.example.jp", true);
  EXPECT_EQ(form->send(), SendOutcome::Sent);  // the box cancelled: no check, the mail still goes
  EXPECT_EQ(passwordBox.asked.at(0).account, "山田@pop.example.jp");
  EXPECT_TRUE(mail.receives.empty());
  EXPECT_EQ(mail.sends.size(), 1u);

  keyring.items["pop3 山田@pop.example.jp:110"] = "from-keyring";
  EXPECT_EQ(form->send(), SendOutcome::Sent);
  EXPECT_EQ(mail.receives.at(0).password, "from-keyring");
  EXPECT_EQ(passwordBox.asked.size(), 1u);
}

}  // namespace
}  // namespace parupo
