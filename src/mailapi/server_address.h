// The server fields of the settings panel: "host", "host:port", or a URL
// "smtp://[user[:password]@]host[:port][/ehlo-name]" (likewise smtps, pop3, pop3s).
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "mailapi/mail_error.h"

namespace parupo::mail {

struct ServerAddress {
  std::string host;  // name or IPv4 literal, or an IPv6 literal without brackets
  int port = 0;
  bool tlsFromStart = false;  // smtps / pop3s, or the protocol's TLS port (465, 995)
  bool hasLogin = false;      // user (and maybe password) given in the URL
  std::string user;
  std::string password;
  // SMTP: the name to give in EHLO, when the URL's path names one ("/client.example.jp");
  // empty: the machine's own (see hello_name.h).
  std::string helloName;

  // The URL handed to libcurl, without credentials: "smtp://host:25/", "pop3s://[::1]:995/";
  // for SMTP with the EHLO name as its path, which is where libcurl takes it from.
  std::string curlUrl(MailProtocol protocol, std::string_view hello = {}) const;
  // "host:port" for messages.
  std::string display() const;
};

// The field with its password, if it holds one, shown as "***"
// ("smtp://taro:***@mail.example.jp:587"), for every text that quotes it.
std::string withoutPassword(std::string_view field);

// A ServerAddress, or what is wrong with the field (a Server... kind, about: the field
// without its password).
[[nodiscard]] std::variant<ServerAddress, MailError> parseServerAddress(std::string_view field, MailProtocol protocol);

}  // namespace parupo::mail
