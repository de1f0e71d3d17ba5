"""The real mail library, through parupo_mailtool, against real servers on loopback.
Received messages are read back with Python's email package, an independent reader."""

import base64
import email
import email.policy
import hashlib
import os
import re
import resource
import shutil
import subprocess
import tempfile
import time
import unittest

from mail_servers import (Dovecot, SmtpServer, closing_server, free_port, silent_server,
                          text)

TOOL = os.environ["PARUPO_MAILTOOL"]
SANITIZED = os.environ.get("PARUPO_SANITIZED", "").upper() in ("1", "ON", "TRUE")
FROM, TO = "taro@example.jp", "hanako@example.jp"


def tool(*args):
    """(exit status, result text, seconds taken)"""
    start = time.monotonic()
    p = subprocess.run([TOOL, *args], capture_output=True, timeout=120,
                       env=dict(os.environ, LC_ALL="C"))
    assert p.returncode in (0, 1), p.stderr.decode(errors="replace")
    return p.returncode, p.stdout.decode(), time.monotonic() - start


def parse(raw):
    return email.message_from_bytes(raw, policy=email.policy.default)


def text_of(part):
    return part.get_content().replace("\r\n", "\n")


class MailCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="parupo-mail-")
        cls.addClassCleanup(shutil.rmtree, cls.tmp, True)

    @classmethod
    def server(cls, server):
        cls.addClassCleanup(server.close)
        return server

    def send(self, server, to=TO, reply=FROM, subject="s", body="b", attach="", opts=()):
        return tool(*opts, "send", server, to, reply, subject, body, attach)

    def sent(self, **kw):
        """Sends through the plain server; the message it received."""
        count = len(self.smtp.messages)
        self.assertEqual(self.send(f"127.0.0.1:{self.smtp.port}", **kw)[:2], (0, ""))
        self.assertEqual(len(self.smtp.messages), count + 1)
        return self.smtp.messages[-1]

    def refused(self, expected, *args, **kw):
        """Sends, expecting a one-line error matching `expected`; the seconds taken."""
        rc, text, took = self.send(*args, **kw)
        self.assertEqual(rc, 1, text)
        self.assertRegex(text, expected)
        self.assertNotRegex(text, "[\r\n]")
        return took


class SmtpTests(MailCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.smtp = cls.server(SmtpServer(cls.tmp))

    def test_texts_come_back_exactly_in_the_expected_charset(self):
        long_subject = "長い件名のテストです。" * 8 + " and English " + "かな" * 10
        long_line = "0123456789" * 200
        cases = (  # subject, body, charset, subject and body as a reader shows them
            ("会議の件（ご確認ください）", "山田様\r\n.\r\n.で始まる行\r\n..\r\nカナ・かな・漢字\r\n",
             "iso-2022-jp", None, None),
            ("10時～12時", "価格－５０￠～￡", "iso-2022-jp", "10時〜12時", "価格−５０¢〜£\n"),
            ("①番 𠮷野 ﾊﾝｶｸ 😀", "丸数字①㈱\n𠮷 ﾊﾝｶｸｶﾅ 👨‍👩‍👧", "utf-8", None, None),
            (long_subject, f"{long_line}\n.\nend", "us-ascii", None, None))
        for subject, body, charset, shown_subject, shown_body in cases:
            with self.subTest(subject=subject):
                raw = self.sent(subject=subject, body=body)[2]
                msg = parse(raw)
                self.assertEqual(msg["subject"], shown_subject or subject)
                self.assertEqual(msg.get_content_charset(), charset)
                expected = (shown_body or body).replace("\r\n", "\n")
                self.assertEqual(text_of(msg), expected.rstrip("\n") + "\n")
                if charset == "iso-2022-jp":
                    self.assertTrue(raw.isascii())
                    self.assertIn(b"=?ISO-2022-JP?B?", raw)
                self.assertTrue(all(len(line) <= 998 for line in raw.split(b"\r\n")))
                for word in re.findall(rb"=\?[^?]+\?B\?[^?]*\?=", raw):
                    self.assertLessEqual(len(word), 75)

    def test_tab_separated_recipients_and_the_headers(self):
        mail_from, rcpt, raw = self.sent(to=f"a@example.jp\t{TO}\t\u3000jiro@example.jp \t")
        self.assertEqual((mail_from, rcpt), (FROM, ["a@example.jp", TO, "jiro@example.jp"]))
        msg = parse(raw)
        self.assertEqual([a.addr_spec for a in msg["to"].addresses], rcpt)
        self.assertEqual((msg["from"], msg["reply-to"], msg["mime-version"]), (FROM, FROM, "1.0"))
        self.assertRegex(msg["message-id"], r"^<[^<>@\s]+@example\.jp>$")
        self.assertLess(abs(msg["date"].datetime.timestamp() - time.time()), 120)

    def test_attachment_with_a_japanese_name_comes_back_byte_for_byte(self):
        name = "見積書（最終版）① 2024年度.pdf"
        path = os.path.join(self.tmp, name)
        data = os.urandom(2 * 65664)  # ends on the edge of the writer's read blocks
        with open(path, "wb") as f:
            f.write(data)
        msg = parse(self.sent(subject="添付", body="資料です。", attach=path)[2])
        self.assertEqual(text_of(msg.get_body(("plain",))), "資料です。\n")
        [part] = msg.iter_attachments()
        self.assertEqual((part.get_filename(), part.get_content()), (name, data))
        older = email.header.make_header(email.header.decode_header(str(part.get_param("name"))))
        self.assertEqual(str(older).replace(" ", ""), name.replace(" ", ""))

    def test_100mb_attachment_goes_through_without_being_read_whole(self):
        path = os.path.join(self.tmp, "big.bin")
        digest = hashlib.sha256()
        with open(path, "wb") as f:
            block = os.urandom(1 << 20)
            for i in range(100):
                digest.update(block[i:] + block[:i])
                f.write(block[i:] + block[:i])
        raw = self.sent(attach=path)[2]
        encoded = raw.split(b'filename="big.bin"\r\n\r\n')[1].split(b"\r\n--")[0]
        self.assertEqual(hashlib.sha256(base64.b64decode(encoded)).digest(), digest.digest())
        if not SANITIZED:
            self.assertLess(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024, 50)

    def test_injection_and_empty_fields_are_stopped_before_connecting(self):
        msg = parse(self.sent(subject="Hi\r\nBcc: evil@example.com\r\nX-Evil: 1")[2])
        self.assertEqual((msg["bcc"], msg["x-evil"]), (None, None))
        self.assertIn("Bcc: evil@example.com", msg["subject"])
        server, sessions = f"127.0.0.1:{self.smtp.port}", self.smtp.sessions
        evil = "\r\nRCPT TO:<evil@example.com>"
        cases = ((server + evil, TO, FROM, "", "SMTPサーバーの指定に使えない文字"),
                 (server, TO + evil, FROM, "", "宛先のメールアドレスが正しくありません"),
                 (server, f"{TO}\nevil@example.com", FROM, "", "宛先のメールアドレス"),
                 (server, TO, FROM + evil, "", "返信先のメールアドレスが正しくありません"),
                 (server, TO, f"{FROM}>\r\nRSET", "", "返信先のメールアドレス"),
                 ("", TO, FROM, "", "SMTPサーバーが設定されていません"),
                 (server, "\t \t", FROM, "", "宛先が入力されていません"),
                 (server, TO, "", "", "返信先のメールアドレスが設定されていません"),
                 (server, TO, FROM, f"{self.tmp}/ない.txt", "添付ファイルが見つかりません.*ない.txt"))
        for server_field, to, reply, attach, expected in cases:
            self.refused(expected, server_field, to=to, reply=reply, attach=attach)
        self.assertEqual(self.smtp.sessions, sessions)

    def test_a_refusal_ends_the_error_with_the_servers_reply(self):
        self.refused(re.escape("サーバーの応答: " + SmtpServer.REFUSAL) + "$",
                     f"127.0.0.1:{self.smtp.port}", to="refuse@example.jp")


class TlsAuthTests(MailCase):
    def test_starttls_and_auth(self):
        server = self.server(SmtpServer(self.tmp, starttls=True, auth=(FROM, "p@ss:w0rd")))
        ca = ("--cafile", server.cafile)
        # The server takes mail only after STARTTLS and AUTH.
        url = f"smtp://{FROM}:{{}}@localhost:{server.port}"
        self.assertEqual(self.send(url.format("p@ss:w0rd"), subject="暗号化", opts=ca)[:2], (0, ""))
        self.assertEqual(parse(server.messages[0][2])["subject"], "暗号化")
        self.refused("証明書", url.format("p@ss:w0rd"))
        self.refused("ログインに失敗.*535 5.7.8 Authentication credentials invalid$",
                     url.format("wrong"), opts=ca)
        self.refused("サーバーの応答: 530 ", f"localhost:{server.port}", opts=ca)
        self.assertEqual(len(server.messages), 1)


class FailureTests(MailCase):
    def test_failing_servers_give_an_error_within_the_timeout(self):
        cases = ((free_port(), "接続できません"),
                 (self.server(closing_server()).getsockname()[1], "途中で切れました"),
                 (self.server(silent_server()).getsockname()[1], "応答がない"))
        for port, expected in cases:
            took = self.refused(expected, f"127.0.0.1:{port}", body="x" * 5000, opts=("--quick",))
            self.assertLess(took, 15)


class Pop3Tests(MailCase):
    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("dovecot needs root to start (it runs as root in CI)")
        super().setUpClass()
        cls.dovecot = cls.server(Dovecot(cls.tmp, "taro", "秘密 pass"))

    def wait_for(self, check):  # dovecot writes its logs a moment after answering
        deadline = time.monotonic() + 5
        while not check() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(check())

    def test_logs_in_sends_stat_and_fails_quietly(self):
        server = f"127.0.0.1:{self.dovecot.port}"
        self.assertEqual(tool("rcv", server, "taro", "秘密 pass")[:2], (0, ""))
        self.wait_for(lambda: "Login: user=<taro>" in text(self.dovecot.log))
        self.wait_for(lambda: self.dovecot.commands()[-2:] == ["STAT", "QUIT"])
        url = f"pop3://taro:%E7%A7%98%E5%AF%86%20pass@{server}"
        self.assertEqual(tool("rcv", url, "", "")[:2], (0, ""))
        for args, expected in (((server, "taro", "wrong"), "ログインに失敗.*-ERR"),
                               ((f"127.0.0.1:{free_port()}", "taro", "x"), "接続できません"),
                               (("", "", ""), "POPサーバーが設定されていません"),
                               ((server, "taro\r\nDELE 1", "x"), "使えない文字")):
            rc, result, took = tool("--quick", "rcv", *args)
            self.assertEqual(rc, 1)
            self.assertRegex(result, expected)
            self.assertLess(took, 10)
        self.wait_for(lambda: "auth failed" in text(self.dovecot.log))


if __name__ == "__main__":
    unittest.main()
