// The real keyring, against GNOME Keyring's Secret Service on a private session bus
// (with_keyring starts it), and `secret-tool`, which reads what another program would.
#include "platform/keyring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/login_passwords.h"

namespace parupo {
namespace {

// What secret-tool finds for these attributes ("" when nothing).
std::string secretTool(const std::string& attributes) {
  std::string out;
  if (FILE* pipe = ::popen(("secret-tool lookup " + attributes + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

TEST(SecretServiceKeyring, StoresLooksUpReplacesAndForgets) {
  const auto keyring = makeSecretServiceKeyring();
  ASSERT_TRUE(keyring->answers());
  const KeyringKey key{"smtp", "smtp.example.jp", 587, "taro"};
  EXPECT_EQ(keyring->lookUp(key), std::nullopt);
  EXPECT_EQ(keyring->store(key, "秘密 pass"), "");
  EXPECT_EQ(keyring->lookUp(key), "秘密 pass");
  EXPECT_EQ(secretTool("protocol smtp host smtp.example.jp port 587 user taro"), "秘密 pass");
  // Every part of the key counts.
  EXPECT_EQ(keyring->lookUp({"smtp", "smtp.example.jp", 465, "taro"}), std::nullopt);
  EXPECT_EQ(keyring->lookUp({"pop3", "smtp.example.jp", 587, "taro"}), std::nullopt);
  EXPECT_EQ(keyring->lookUp({"smtp", "smtp.example.jp", 587, "jiro"}), std::nullopt);

  EXPECT_EQ(keyring->store(key, "new"), "");
  EXPECT_EQ(keyring->lookUp(key), "new");
  EXPECT_EQ(keyring->forget(key), "");
  EXPECT_EQ(keyring->lookUp(key), std::nullopt);
  EXPECT_EQ(keyring->forget(key), "");
}

TEST(SecretServiceKeyring, MovesThePasswordsOfTheSettings) {
  const auto keyring = makeSecretServiceKeyring();
  Settings st{.smtpServer = "smtps://taro:s%40mtp@mail.example.jp",
              .popServer = "pop.example.jp:110",
              .popUser = "hanako",
              .popPassword = "pop"};
  EXPECT_EQ(movePasswordsToKeyring(st, *keyring), "");
  EXPECT_EQ(st.smtpServer, "smtps://taro@mail.example.jp");
  EXPECT_EQ(st.popPassword, "");
  EXPECT_EQ(secretTool("protocol smtp host mail.example.jp port 465 user taro"), "s@mtp");
  EXPECT_EQ(secretTool("protocol pop3 host pop.example.jp port 110 user hanako"), "pop");
}

// Run without a Secret Service (no session bus, or one where nothing serves it).
TEST(NoKeyring, NothingAnswersAndNothingChanges) {
  const auto keyring = makeSecretServiceKeyring();
  EXPECT_FALSE(keyring->answers());
  const KeyringKey key{"smtp", "h", 587, "taro"};
  EXPECT_EQ(keyring->lookUp(key), std::nullopt);
  EXPECT_NE(keyring->store(key, "pw"), "");
  Settings st{.smtpServer = "smtp://taro:pw@h:587"};
  EXPECT_NE(movePasswordsToKeyring(st, *keyring), "");
  EXPECT_EQ(st.smtpServer, "smtp://taro:pw@h:587");
}

}  // namespace
}  // namespace parupo
