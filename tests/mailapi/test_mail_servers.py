"""The real mail library, through parupo_mailtool, against real servers on loopback.

Received messages are read back with Python's email package as an independent reader.
"""

import base64
import email
import email.policy
import hashlib
import os
import re
import resource
import subprocess
import tempfile
import time
import unittest

from mail_servers import Dovecot, RawServer, SmtpServer, free_port, remove_tree

TOOL = os.environ.get("PARUPO_MAILTOOL", "")
SANITIZED = os.environ.get("PARUPO_SANITIZED", "0").lower() in ("1", "on", "true", "yes")

FROM = "taro@example.jp"
TO = "hanako@example.jp"


def run_tool(*args, timeout=120):
    """Runs the tool; returns (exit status, its result text, seconds taken)."""
    env = dict(os.environ, LC_ALL="C", LANG="C")
    start = time.monotonic()
    p = subprocess.run([TOOL, *args], capture_output=True, timeout=timeout, env=env)
    took = time.monotonic() - start
    if p.returncode not in (0, 1):
        raise AssertionError(f"tool failed ({p.returncode}): {p.stderr.decode(errors='replace')}")
    return p.returncode, p.stdout.decode("utf-8"), took


def wait_for(get, check, seconds=5):
    """get() once check(get()) holds, or its last value after the time is up (the
    servers write their logs a moment after answering)."""
    deadline = time.monotonic() + seconds
    value = get()
    while not check(value) and time.monotonic() < deadline:
        time.sleep(0.05)
        value = get()
    return value


def parse(raw):
    return email.message_from_bytes(raw, policy=email.policy.default)


def text_of(part):
    """A text part's content with line ends as LF, as a reader shows it."""
    return part.get_content().replace("\r\n", "\n")


def as_received(body):
    """What a reader gets back for a body typed in the window (line ends as LF, one
    final line break)."""
    body = body.replace("\r\n", "\n")
    return body if body.endswith("\n") or body == "" else body + "\n"


class MailTestCase(unittest.TestCase):
    def setUp(self):
        if not TOOL or not os.path.exists(TOOL):
            self.fail("PARUPO_MAILTOOL does not name the built parupo_mailtool")
        self.tmp = tempfile.mkdtemp(prefix="parupo-mail-")
        self.addCleanup(remove_tree, self.tmp)

    def smtp(self, **options):
        server = SmtpServer(self.tmp, **options)
        self.addCleanup(server.stop)
        return server

    def raw(self, mode):
        server = RawServer(mode)
        self.addCleanup(server.stop)
        return server

    def send(self, server, to=TO, reply=FROM, subject="subject", body="body", attach=None,
             options=()):
        args = [*options, "send", server, to, reply, subject, body]
        if attach is not None:
            args.append(attach)
        return run_tool(*args)

    def send_ok(self, server, **kw):
        rc, text, _ = self.send(f"127.0.0.1:{server.port}", **kw)
        self.assertEqual((rc, text), (0, ""))
        self.assertEqual(len(server.messages), 1)
        return server.messages[-1]


class ComposeTests(MailTestCase):
    def test_japanese_text_goes_as_iso2022jp_and_comes_back_exactly(self):
        server = self.smtp()
        subject = "会議の件（ご確認ください）"
        body = "山田様\r\n\r\nお世話になっております。\r\n明日の会議はカナ・かな・漢字で。\r\n"
        _, rcpt, raw, _ = self.send_ok(server, subject=subject, body=body)
        self.assertEqual(rcpt, [TO])
        self.assertTrue(all(b < 0x80 for b in raw), "an ISO-2022-JP message is 7bit")
        msg = parse(raw)
        self.assertEqual(msg["subject"], subject)
        self.assertIn(b"=?ISO-2022-JP?B?", raw)
        self.assertEqual(msg.get_content_charset(), "iso-2022-jp")
        self.assertEqual(text_of(msg), as_received(body))

    def test_characters_outside_jis_go_as_utf8_exactly(self):
        server = self.smtp()
        subject = "①番 𠮷野 ﾊﾝｶｸ 😀 髙橋"
        body = "丸数字①②、㈱、Ⅰ\n𠮷 ﾊﾝｶｸｶﾅ 👨‍👩‍👧 絵文字"
        _, _, raw, _ = self.send_ok(server, subject=subject, body=body)
        msg = parse(raw)
        self.assertEqual(msg["subject"], subject)
        self.assertEqual(msg.get_content_charset(), "utf-8")
        self.assertEqual(text_of(msg), as_received(body))

    def test_windows_forms_go_the_jis_way(self):
        server = self.smtp()
        _, _, raw, _ = self.send_ok(server, subject="10時～12時", body="価格－５０￠～￡")
        msg = parse(raw)
        self.assertEqual(msg["subject"], "10時〜12時")
        self.assertEqual(msg.get_content_charset(), "iso-2022-jp")
        self.assertEqual(text_of(msg), "価格−５０¢〜£\n")

    def test_long_subject_dot_lines_and_a_2000_byte_line(self):
        server = self.smtp()
        subject = ("長い件名のテストです。" * 8) + " and some English words " + "かな" * 10
        self.assertGreater(len(subject), 100)
        long_line = "0123456789" * 200
        body = ".\n.starts with a dot\n..two dots\n" + long_line + "\n.\nend"
        _, _, raw, _ = self.send_ok(server, subject=subject, body=body)
        msg = parse(raw)
        self.assertEqual(msg["subject"], subject)
        self.assertEqual(text_of(msg), as_received(body))
        self.assertEqual(msg["content-transfer-encoding"], "base64")
        for line in raw.split(b"\r\n"):
            self.assertLessEqual(len(line), 998)
        for word in re.findall(rb"=\?[^?]+\?B\?[^?]*\?=", raw):
            self.assertLessEqual(len(word), 75)

    def test_headers_a_reader_expects(self):
        server = self.smtp()
        _, _, raw, _ = self.send_ok(server, to=f"{TO}\tjiro@example.jp", subject="plain ascii",
                                    body="hello")
        msg = parse(raw)
        self.assertEqual(msg["from"], FROM)
        self.assertEqual(msg["reply-to"], FROM)
        self.assertEqual([a.addr_spec for a in msg["to"].addresses], [TO, "jiro@example.jp"])
        self.assertEqual(msg["subject"], "plain ascii")
        self.assertEqual(msg["mime-version"], "1.0")
        self.assertRegex(msg["message-id"], r"^<[^<>@\s]+@example\.jp>$")
        self.assertIsNotNone(msg["date"].datetime.tzinfo)
        self.assertLess(abs(msg["date"].datetime.timestamp() - time.time()), 120)
        self.assertEqual(text_of(msg), "hello\n")


class AttachmentTests(MailTestCase):
    def test_japanese_named_attachment_comes_back_byte_for_byte(self):
        server = self.smtp()
        name = "見積書（最終版）① 2024年度.pdf"
        path = os.path.join(self.tmp, name)
        data = os.urandom(300_001)
        with open(path, "wb") as f:
            f.write(data)
        _, _, raw, _ = self.send_ok(server, subject="添付", body="資料を添付します。", attach=path)
        msg = parse(raw)
        self.assertEqual(msg.get_content_type(), "multipart/mixed")
        self.assertEqual(text_of(msg.get_body(("plain",))), "資料を添付します。\n")
        parts = list(msg.iter_attachments())
        self.assertEqual(len(parts), 1)
        self.assertEqual(parts[0].get_filename(), name)
        self.assertEqual(parts[0].get_content(), data)
        # The Content-Type name= form that older readers use says the same.
        name_param = str(parts[0].get_param("name"))
        decoded = str(email.header.make_header(email.header.decode_header(name_param)))
        self.assertEqual(decoded.replace(" ", ""), name.replace(" ", ""))

    def test_100mb_attachment_goes_through_without_being_read_whole(self):
        server = self.smtp()
        path = os.path.join(self.tmp, "big.bin")
        digest = hashlib.sha256()
        with open(path, "wb") as f:
            block = os.urandom(1 << 20)
            for i in range(100):
                chunk = block[i:] + block[:i]
                digest.update(chunk)
                f.write(chunk)
        _, _, raw, _ = self.send_ok(server, subject="大きな添付", body="100 MB", attach=path)
        head, _, rest = raw.partition(b'filename="big.bin"\r\n\r\n')
        self.assertTrue(rest, "attachment part not found")
        boundary = re.search(rb'boundary="([^"]+)"', head).group(1)
        encoded = rest[:rest.rindex(b"\r\n--" + boundary + b"--")]
        self.assertEqual(hashlib.sha256(base64.b64decode(encoded)).hexdigest(),
                         digest.hexdigest())
        if not SANITIZED:
            # Largest child of this test process: far below the size of the file.
            peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
            self.assertLess(peak_mb, 50)

    def test_missing_attachment_is_reported_without_sending(self):
        server = self.smtp()
        missing = os.path.join(self.tmp, "ない.txt")
        rc, text, _ = self.send(f"127.0.0.1:{server.port}", attach=missing)
        self.assertEqual(rc, 1)
        self.assertIn("添付ファイルが見つかりません", text)
        self.assertIn("ない.txt", text)
        self.assertEqual(server.recorder.ehlos, 0)


class EnvelopeTests(MailTestCase):
    def test_tab_separated_recipients_each_receive_it_and_nobody_else(self):
        server = self.smtp()
        to = f"dummy@example.jp\t{TO}\t jiro@example.jp \t"
        mail_from, rcpt, raw, _ = self.send_ok(server, to=to, subject="宛先", body="x")
        self.assertEqual(mail_from, FROM)
        self.assertEqual(rcpt, ["dummy@example.jp", TO, "jiro@example.jp"])
        self.assertEqual(server.recorder.rcpts, rcpt)

    def test_injection_attempts_add_no_header_and_no_command(self):
        server = self.smtp()
        _, rcpt, raw, _ = self.send_ok(
            server, subject="Hello\r\nBcc: evil@example.com\r\nX-Evil: 1", body="x")
        msg = parse(raw)
        self.assertIsNone(msg["bcc"])
        self.assertIsNone(msg["x-evil"])
        self.assertIn("Bcc: evil@example.com", msg["subject"])
        self.assertEqual(rcpt, [TO])

        port = f"127.0.0.1:{server.port}"
        for to, reply in ((f"{TO}\r\nRCPT TO:<evil@example.com>", FROM),
                          (f"{TO}\nevil@example.com", FROM),
                          (TO, f"{FROM}\r\nRCPT TO:<evil@example.com>"),
                          (TO, f"{FROM}>\r\nRSET")):
            rc, text, _ = self.send(port, to=to, reply=reply)
            self.assertEqual(rc, 1, text)
            self.assertIn("メールアドレスが正しくありません", text)
            self.assertNotIn("\r", text)
            self.assertNotIn("\n", text)
        rc, _, _ = self.send(f"{port}\r\nRCPT TO:<evil@example.com>")
        self.assertEqual(rc, 1)
        self.assertEqual(len(server.messages), 1)
        self.assertNotIn("evil@example.com", server.recorder.rcpts)

    def test_empty_fields_give_readable_errors_without_connecting(self):
        server = self.smtp()
        port = f"127.0.0.1:{server.port}"
        cases = (("", TO, FROM, "SMTPサーバーが設定されていません"),
                 (port, "", FROM, "宛先が入力されていません"),
                 (port, "\t \t", FROM, "宛先が入力されていません"),
                 (port, TO, "", "返信先のメールアドレスが設定されていません"),
                 (port, "taro", FROM, "宛先のメールアドレスが正しくありません: taro"))
        for server_field, to, reply, expected in cases:
            rc, text, took = self.send(server_field, to=to, reply=reply)
            self.assertEqual(rc, 1)
            self.assertIn(expected, text)
        self.assertEqual(server.recorder.ehlos, 0)


class TlsAuthTests(MailTestCase):
    def test_starttls_when_required_with_a_trusted_certificate(self):
        server = self.smtp(starttls=True)
        rc, text, _ = self.send(f"localhost:{server.port}", subject="暗号化",
                                options=("--cafile", server.cafile))
        self.assertEqual((rc, text), (0, ""))
        self.assertTrue(server.messages[0][3]["tls"])
        self.assertEqual(parse(server.messages[0][2])["subject"], "暗号化")

    def test_untrusted_certificate_is_refused(self):
        server = self.smtp(starttls=True)
        rc, text, _ = self.send(f"localhost:{server.port}")
        self.assertEqual(rc, 1)
        self.assertIn("証明書", text)
        self.assertEqual(server.messages, [])

    def test_tls_from_the_start(self):
        server = self.smtp(tls=True)
        rc, text, _ = self.send(f"smtps://localhost:{server.port}",
                                options=("--cafile", server.cafile))
        self.assertEqual((rc, text), (0, ""))
        self.assertEqual(len(server.messages), 1)

    def test_auth_with_user_and_password_from_the_server_field(self):
        server = self.smtp(starttls=True, auth=("taro@example.jp", "p@ss:w0rd"))
        ca = ("--cafile", server.cafile)
        rc, text, _ = self.send(f"smtp://taro@example.jp:p@ss:w0rd@localhost:{server.port}",
                                options=ca)
        self.assertEqual((rc, text), (0, ""))
        self.assertTrue(server.messages[0][3]["auth"])

        rc, text, _ = self.send(f"smtp://taro@example.jp:wrong@localhost:{server.port}",
                                options=ca)
        self.assertEqual(rc, 1)
        self.assertIn("ログインに失敗しました", text)
        self.assertRegex(text, r"サーバーの応答: 535 5\.7\.8 Authentication credentials invalid$")

        rc, text, _ = self.send(f"localhost:{server.port}", options=ca)
        self.assertEqual(rc, 1)
        self.assertRegex(text, r"サーバーの応答: 530 .*$")
        self.assertEqual(len(server.messages), 1)


class FailureTests(MailTestCase):
    QUICK = ("--connect-timeout", "3000", "--response-timeout", "2000",
             "--low-speed-time", "2")

    def test_refused_connection(self):
        rc, text, took = self.send(f"127.0.0.1:{free_port()}", options=self.QUICK)
        self.assertEqual(rc, 1)
        self.assertIn("接続できません", text)
        self.assertLess(took, 10)

    def test_refusals_end_with_the_servers_own_reply(self):
        server = self.smtp()
        server.recorder.refuse_rcpt["nobody@example.jp"] = \
            "550 5.1.1 <nobody@example.jp>: Recipient address rejected"
        rc, text, _ = self.send(f"127.0.0.1:{server.port}", to=f"{TO}\tnobody@example.jp")
        self.assertEqual(rc, 1)
        self.assertTrue(text.endswith(
            "サーバーの応答: 550 5.1.1 <nobody@example.jp>: Recipient address rejected"), text)
        server.recorder.data_reply = "554 5.7.1 Message refused as spam"
        rc, text, _ = self.send(f"127.0.0.1:{server.port}")
        self.assertEqual(rc, 1)
        self.assertTrue(text.endswith("554 5.7.1 Message refused as spam"), text)
        self.assertEqual(server.messages, [])

    def test_server_closing_during_data(self):
        server = self.raw("close_in_data")
        rc, text, took = self.send(f"127.0.0.1:{server.port}", body="x" * 5000,
                                   options=self.QUICK)
        self.assertEqual(rc, 1)
        self.assertRegex(text, "途中で切れました|応答がない")
        self.assertLess(took, 15)

    def test_server_that_never_answers(self):
        server = self.raw("silent")
        rc, text, took = self.send(f"127.0.0.1:{server.port}", options=self.QUICK)
        self.assertEqual(rc, 1)
        self.assertIn("応答がない", text)
        self.assertLess(took, 15)

    def test_server_that_stops_reading_a_large_message(self):
        server = self.raw("stop_reading")
        path = os.path.join(self.tmp, "20mb.bin")
        with open(path, "wb") as f:
            f.write(os.urandom(20 << 20))
        rc, text, took = self.send(f"127.0.0.1:{server.port}", attach=path,
                                   options=self.QUICK)
        self.assertEqual(rc, 1)
        self.assertIn("応答がない", text)
        self.assertLess(took, 20)


class Pop3Tests(MailTestCase):
    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("dovecot needs root to start (it runs as root in CI)")
        cls.folder = tempfile.mkdtemp(prefix="parupo-pop-")
        cls.addClassCleanup(remove_tree, cls.folder)
        cls.dovecot = Dovecot(cls.folder, {"taro": "秘密 pass"})
        cls.addClassCleanup(cls.dovecot.stop)

    def test_logs_in_and_sends_stat(self):
        rc, text, _ = run_tool("rcv", f"127.0.0.1:{self.dovecot.port}", "taro", "秘密 pass")
        self.assertEqual((rc, text), (0, ""))
        log = wait_for(self.dovecot.read_log, lambda t: "Logged out" in t)
        self.assertIn("Login: user=<taro>", log)
        raw = wait_for(self.dovecot.session_input, lambda t: "QUIT" in t)
        commands = [line.split(" ", 1)[1] for line in raw.splitlines() if " " in line]
        self.assertEqual(commands[-2:], ["STAT", "QUIT"])

    def test_credentials_in_a_pop3_url(self):
        rc, text, _ = run_tool("rcv", f"pop3://taro:%E7%A7%98%E5%AF%86%20pass@127.0.0.1:"
                               f"{self.dovecot.port}", "", "")
        self.assertEqual((rc, text), (0, ""))

    def test_wrong_password_and_server_down_return_quietly(self):
        rc, text, took = run_tool("--response-timeout", "5000", "rcv",
                                  f"127.0.0.1:{self.dovecot.port}", "taro", "wrong")
        self.assertEqual(rc, 1)
        self.assertIn("ログインに失敗しました", text)
        self.assertIn("-ERR", text)
        self.assertLess(took, 10)
        self.assertIn("auth failed",
                      wait_for(self.dovecot.read_log, lambda t: "auth failed" in t))

        rc, text, took = run_tool("--connect-timeout", "3000", "rcv",
                                  f"127.0.0.1:{free_port()}", "taro", "x")
        self.assertEqual(rc, 1)
        self.assertIn("接続できません", text)

        rc, text, _ = run_tool("rcv", "", "", "")
        self.assertEqual(rc, 1)
        self.assertIn("POPサーバーが設定されていません", text)

        rc, text, _ = run_tool("rcv", f"127.0.0.1:{self.dovecot.port}", "taro\r\nDELE 1", "x")
        self.assertEqual(rc, 1)
        self.assertIn("使えない文字", text)


if __name__ == "__main__":
    unittest.main()
