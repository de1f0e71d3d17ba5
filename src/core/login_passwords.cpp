#include "core/login_passwords.h"

#include <cctype>
#include <string_view>
#include <variant>
#include <vector>

#include "mailapi/server_address.h"

namespace parupo {

namespace {

// Where the login sits in a URL field: "scheme://user[:password]@host...". The path is
// not part of it, as the mail library reads the field.
struct LoginSpan {
  std::size_t colon;  // before the password; npos when there is none
  std::size_t at;
};

std::optional<LoginSpan> loginSpan(std::string_view field) {
  const std::size_t sep = field.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  const std::size_t start = sep + 3;
  const std::size_t slash = field.find('/', start);
  const std::string_view authority = field.substr(start, slash == std::string_view::npos ? slash : slash - start);
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t colon = authority.substr(0, at).find(':');
  return LoginSpan{colon == std::string_view::npos ? colon : start + colon, start + at};
}

std::string percentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += {'%', kHex[u >> 4], kHex[u & 15]};
    }
  }
  return out;
}

std::optional<mail::ServerAddress> parsed(const std::string& field, mail::MailProtocol protocol) {
  auto result = mail::parseServerAddress(field, protocol);
  if (const auto* address = std::get_if<mail::ServerAddress>(&result)) return *address;
  return std::nullopt;
}

}  // namespace

std::optional<KeyringKey> smtpLoginKey(const std::string& smtpField) {
  const auto address = parsed(smtpField, mail::MailProtocol::Smtp);
  if (!address || !address->hasLogin) return std::nullopt;
  return KeyringKey{"smtp", address->host, address->port, address->user};
}

std::optional<KeyringKey> popLoginKey(const std::string& popField, const std::string& user) {
  const auto address = parsed(popField, mail::MailProtocol::Pop3);
  if (!address || user.empty()) return std::nullopt;
  return KeyringKey{"pop3", address->host, address->port, user};
}

std::string smtpFieldWithoutPassword(const std::string& smtpField) {
  const auto span = loginSpan(smtpField);
  if (!span || span->colon == std::string::npos) return smtpField;
  return smtpField.substr(0, span->colon) + smtpField.substr(span->at);
}

std::string smtpFieldWithPassword(const std::string& smtpField, const std::string& password) {
  const std::string bare = smtpFieldWithoutPassword(smtpField);
  const auto span = loginSpan(bare);
  if (!span) return smtpField;
  return bare.substr(0, span->at) + ":" + percentEncoded(password) + bare.substr(span->at);
}

std::string smtpFieldPassword(const std::string& smtpField) {
  const auto address = parsed(smtpField, mail::MailProtocol::Smtp);
  return address ? address->password : std::string();
}

std::string movePasswordsToKeyring(Settings& settings, Keyring& keyring) {
  struct Move {
    KeyringKey key;
    std::string password;
  };
  std::vector<Move> moves;
  if (const auto key = smtpLoginKey(settings.smtpServer); key && !smtpFieldPassword(settings.smtpServer).empty())
    moves.push_back({*key, smtpFieldPassword(settings.smtpServer)});
  if (const auto key = popLoginKey(settings.popServer, settings.popUser); key && !settings.popPassword.empty())
    moves.push_back({*key, settings.popPassword});
  if (moves.empty()) return kNothingToMove;
  const std::string unchanged = "\nPP1.dat は変更していません。";
  if (!keyring.answers()) return "キーリング (Secret Service) が見つかりません。" + unchanged;
  for (const Move& move : moves) {
    const std::string why = keyring.store(move.key, move.password);
    if (!why.empty()) return why + unchanged;
    // Confirmed only when it reads back as stored.
    if (keyring.lookUp(move.key) != move.password)
      return "キーリングに保存したパスワードを読み出せませんでした。" + unchanged;
  }
  if (moves.front().key.protocol == "smtp") settings.smtpServer = smtpFieldWithoutPassword(settings.smtpServer);
  if (moves.back().key.protocol == "pop3") settings.popPassword.clear();
  return "";
}

}  // namespace parupo
