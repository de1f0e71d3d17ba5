"""The real mail library, through parupo_mailtool, against real servers on loopback.
Received messages are read back with Python's email package and with notmuch (GMime),
two independent readers."""

import contextlib, email, email.policy, os, re, resource, shutil, socket, subprocess, tempfile, time, unittest
from datetime import datetime
from pathlib import Path
from zoneinfo import ZoneInfo

from mail_servers import (Dovecot, ForgetfulServer, MuteOnQuitServer, Notmuch, Postfix, RawServer,
                          SlowServer, SmtpServer, fingerprint, free_port, text)

TOOL = os.environ["PARUPO_MAILTOOL"]
SANITIZED = os.environ.get("PARUPO_SANITIZED") == "1"
FROM, TO = "taro@example.jp", "hanako@example.jp"


def tool(*args, tz="UTC"):
    start = time.monotonic()
    p = subprocess.run([TOOL, *args], capture_output=True, timeout=120, env=dict(os.environ, LC_ALL="C", TZ=tz))
    assert p.returncode in (0, 1), p.stderr.decode(errors="replace")
    return p.returncode, p.stdout.decode(), time.monotonic() - start


def stopped(*args):
    """The kinds of the tool's results (empty: went through) and the milliseconds from the stop
    to the end of the call."""
    p = subprocess.run([TOOL, *args], capture_output=True, text=True, timeout=60)
    return [line.partition("\t")[0] for line in p.stdout.split("\n")], int(re.search(r"stopped in (\d+) ms", p.stderr)[1])


def mail(server, to=TO, reply=FROM, subject="s", body="b", attach="", sender=""):
    return "send", server, to, reply, subject, body, attach, sender


def people(header):
    return [(a.display_name, a.addr_spec) for a in header.addresses]


def parse(raw):
    return email.message_from_bytes(raw, policy=email.policy.default)


def fully_qualified_or_literal(helo, literal):
    """What a server may see in EHLO: the machine's own name with a dot that resolves, or
    the literal of the connection's local address."""
    with contextlib.suppress(OSError):
        return helo == literal or "." in helo and not helo.startswith("localhost") and bool(socket.getaddrinfo(helo, None))
    return False


def require_root_and(program):
    """The real servers need root and their programs: without them the tests fail, saying why."""
    if os.geteuid() != 0:
        raise RuntimeError(f"{program} needs root to start: run these tests as root (as CI does)")
    if not shutil.which(program, path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin"):
        raise RuntimeError(f"{program} is not installed: run scripts/setup --test")


class MailCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = cls.enterClassContext(tempfile.TemporaryDirectory(prefix="parupo-mail-"))

    @classmethod
    def server(cls, server):
        cls.addClassCleanup(server.close)
        return server

    def ok(self, *args, out="", tz="UTC"):
        self.assertEqual(tool(*args, tz=tz)[:2], (0, out))

    def sent(self, tz="UTC", **kw):
        count = len(self.smtp.messages)
        self.ok(*mail(f"127.0.0.1:{self.smtp.port}", **kw), tz=tz)
        self.assertEqual(len(self.smtp.messages), count + 1)
        lines = self.smtp.messages[-1][2].split(b"\r\n")  # RFC 2047: a line with an encoded word keeps to 76
        self.assertEqual([line for line in lines if re.search(rb"=\?[^?]+\?[BQ]\?", line) and len(line) > 76], [])
        return self.smtp.messages[-1]

    def fails(self, kind, *args, says=(), ends=None):
        """The call fails with that kind; its sentence (one line) quotes each of `says`
        and ends with `ends`. Gives the sentence and the seconds the tool took."""
        rc, result, took = tool(*args)
        self.assertEqual(rc, 1, result)
        self.assertNotRegex(result, "[\r\n]")
        name, _, sentence = result.partition("\t")
        self.assertEqual(name, kind, result)
        for part in (*says, *([ends] if ends else [])):
            self.assertIn(part, sentence)
        if ends:
            self.assertTrue(sentence.endswith(ends), sentence)
        return sentence, took

    def wait_for(self, check):  # servers write their logs a moment after answering
        deadline = time.monotonic() + 5
        while not check() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(check())


class SmtpTests(MailCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.smtp = cls.server(SmtpServer(cls.tmp))
        cls.notmuch = Notmuch(cls.tmp)

    def test_texts_come_back_exactly_in_the_expected_charset(self):
        windows = str.maketrans("～－￠￡", "〜−¢£")  # typed the Windows way, sent as JIS holds them
        subject = "絵文字 🎉 と 𠮷野家 と ﾊﾝｶｸ"  # GMime reads adjacent words together: each ends on a 3-byte group
        for body, charset in (("山田様\r\n.\r\n.で始まる行\r..\n価格－５０￠～￡\r\n", "iso-2022-jp"),
                              ("丸数字①㈱\n𠮷 ﾊﾝｶｸｶﾅ 👨‍👩‍👧", "utf-8"), ("0123456789" * 200 + "\n.\nend", "us-ascii")):
            raw = self.sent(subject=subject, body=body)[2]
            body = body.translate(windows).replace("\r\n", "\n").replace("\r", "\n").rstrip("\n") + "\n"
            msg, (headers, texts) = parse(raw), self.notmuch.read(raw)
            for reader, shown in (("email", [msg["subject"], msg.get_content().replace("\r\n", "\n")]),
                                  ("notmuch", [headers["Subject"], *texts])):
                self.assertEqual(shown, [subject, body], reader)
            self.assertEqual(msg.get_content_charset(), charset)

    def test_names_go_in_the_headers_and_bare_addresses_in_the_envelope(self):
        names = ["花子", "Yamada, Taro", 'say "hi" \\o/', "J. Smith", "㈱見積 😀 部署", "=?x?B?eA==?=",
                 "長い名前の人" * 12, "Plain Name"]
        to = "a@example.jp, " + "、".join(f'"{n.replace(chr(92), chr(92) * 2).replace(chr(34), chr(92) + chr(34))}" '
                                          f"<p{i}@example.jp>" for i, n in enumerate(names)) + "; z@example.jp"
        mail_from, rcpt, raw = self.sent(to=to, reply="山田太郎 <taro@example.jp>", subject="s", body="b")
        addresses = [f"p{i}@example.jp" for i in range(len(names))]
        self.assertEqual((mail_from, rcpt), ("taro@example.jp", ["a@example.jp", *addresses, "z@example.jp"]))
        msg = parse(raw)
        # Python 3.11's address reader keeps the blank between two encoded words of one name (RFC 2047 drops it).
        seen = [(n.replace(" ", "") if " " not in e else n, a) for (n, a), e in zip(people(msg["to"]), ["", *names, ""])]
        self.assertEqual(seen, [("", "a@example.jp"), *zip(names, addresses), ("", "z@example.jp")])
        self.assertEqual((people(msg["from"]), people(msg["reply-to"])), ([("山田太郎", "taro@example.jp")],) * 2)
        headers = self.notmuch.read(raw)[0]  # the names that went in encoded words, as GMime shows them
        encoded = [f"{n} <{a}>" for n, a in zip(names, addresses) if not n.isascii() or n.startswith("=?")]
        self.assertEqual([m for m in encoded if m not in headers["To"]], [], headers["To"])
        self.assertRegex(msg["message-id"], r"^<[^<>@\s]+@example\.jp>$")

    def test_each_reply_to_mode_names_in_to_only_the_first_field_and_the_others_get_it_blind(self):
        box, me, dummy = "山田太郎 <jiro@example.jp>, saburo@example.jp", f"自分 <{FROM}>", "ダミー <dummy@example.jp>"
        written = [("山田太郎", "jiro@example.jp"), ("", "saburo@example.jp")]
        for mode, to, rcpt, to_header in (
                ("送らない", box, ["jiro@example.jp", "saburo@example.jp"], written),
                ("コピーを送る", f"{box}\t{me}", ["jiro@example.jp", "saburo@example.jp", FROM], written),
                ("ダミーに送る", f"{dummy}\t{box}\t{me}", ["dummy@example.jp", "jiro@example.jp", "saburo@example.jp",
                                                       FROM], [("ダミー", "dummy@example.jp")]),
                ("ダミーに送る, blanks and an address twice", f"{dummy}\t\u3000jiro@example.jp \tDummy@Example.jp",
                 ["dummy@example.jp", "jiro@example.jp"], [("ダミー", "dummy@example.jp")])):
            with self.subTest(mode):
                _, envelope, raw = self.sent(to=to, reply=me)  # MAIL FROM: the names test's
                self.assertEqual(envelope, rcpt)
                msg = parse(raw)
                self.assertEqual(people(msg["to"]), to_header)
                head = raw.split(b"\r\n\r\n")[0].decode()
                for blind in set(rcpt) - {a for _, a in to_header} - {FROM}:
                    self.assertNotIn(blind, head)
                self.assertEqual(head.count(FROM), 2)  # From and Reply-To only

    def test_the_copy_to_oneself_goes_out_under_the_users_address(self):  # 別々に送る
        me = "山田太郎 <taro@example.jp>"
        mail_from, rcpt, raw = self.sent(to=me, reply=f"a@example.jp\t花子 <{TO}>", sender=me)
        self.assertEqual((mail_from, rcpt), ("taro@example.jp", ["taro@example.jp"]))
        msg = parse(raw)
        self.assertEqual((people(msg["from"]), people(msg["to"])), ([("山田太郎", "taro@example.jp")],) * 2)
        self.assertEqual(people(msg["reply-to"]), [("", "a@example.jp"), ("花子", TO)])

    def test_the_date_carries_the_local_time_zone(self):
        for tz in ("Asia/Tokyo", "America/New_York", "UTC"):
            date = parse(self.sent(tz=tz)[2])["date"].datetime
            self.assertEqual(date.utcoffset(), datetime.now(ZoneInfo(tz)).utcoffset(), tz)
            self.assertLess(abs(date.timestamp() - time.time()), 120)

    def test_a_large_attachment_is_never_read_whole(self):
        with open(big := f"{self.tmp}/big.bin", "wb") as f:
            f.writelines(os.urandom(1 << 20) for _ in range(100))
        self.sent(attach=big)
        if not SANITIZED:
            self.assertLess(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024, 50)

    def test_bad_fields_are_stopped_before_connecting_and_a_refusal_shows_the_reply(self):
        server, sessions = f"127.0.0.1:{self.smtp.port}", self.smtp.sessions
        evil = "\r\nRCPT TO:<evil@example.com>"
        for args, kind in ((mail(server + evil), "ServerControlCharacters"),
                           (mail(server, to="x@example.jp>" + evil), "RecipientInvalid"),
                           (mail(server, attach=f"{self.tmp}/ない.txt"), "AttachmentMissing")):
            self.fails(kind, *args)
        self.assertEqual(self.smtp.sessions, sessions)
        self.fails("Refused", *mail(server, to="refuse@example.jp"), ends=" " + SmtpServer.REFUSAL)
        first, last = (line[4:] for line in SmtpServer.LONG_REFUSAL)
        self.fails("Refused", *mail(server, to="refuse-long@example.jp"), says=[first], ends=last)

    def test_ehlo_over_ipv6_gives_a_fully_qualified_name_or_the_v6_address_literal(self):  # IPv4: PostfixTests
        v6 = self.server(SmtpServer(self.tmp, host="::1"))
        self.ok(*mail(f"[::1]:{v6.port}"))
        self.assertTrue(fully_qualified_or_literal(v6.helos[-1], "[IPv6:::1]"), v6.helos[-1])


class OtherServerTests(MailCase):
    def test_starttls_and_auth(self):
        server = self.server(SmtpServer(self.tmp, starttls=True, auth=(FROM, "p@ss:w0rd")))
        ca, url = ("--cafile", server.cafile), f"smtp://{FROM}:{{}}@localhost:{server.port}"
        self.ok(*ca, *mail(url.format("p@ss:w0rd")))
        # Verification stays on; each failure says what to do, an untrusted certificate with its
        # fingerprint to compare first, and none with libcurl's English.
        sentence, _ = self.fails("CertificateUntrusted", *mail(url.format("p@ss:w0rd")),
                                 says=[fingerprint(server.cafile)])
        self.assertNotIn("SSL certificate problem", sentence)
        self.fails("CertificateNameMismatch", *ca, *mail(f"smtp://{FROM}:p@ss:w0rd@127.0.0.1:{server.port}"),
                   says=["127.0.0.1"])
        self.fails("LoginRefused", *ca, *mail(url.format("wrong")), ends=" 535 5.7.8 Authentication credentials invalid")
        self.assertEqual(len(server.messages), 1)

    def test_cacert_pem_adds_to_the_bundle_of_a_libcurl_without_a_ca_folder(self):
        system, own = (self.server(SmtpServer(Path(self.tmp, name).mkdir() or f"{self.tmp}/{name}", starttls=True))
                       for name in ("system", "own"))
        bundle_only = ("--bundle-only", system.cafile)
        self.ok("--cafile", own.cafile, *bundle_only, *mail(f"localhost:{system.port}"))  # the system's store kept
        self.ok("--cafile", own.cafile, *bundle_only, *mail(f"localhost:{own.port}"))
        self.fails("CertificateUntrusted", *bundle_only, *mail(f"localhost:{own.port}"))
        self.assertEqual((len(system.messages), len(own.messages)), (1, 1))

    def test_a_login_and_the_submission_port_never_go_in_clear(self):
        server = self.server(RawServer())
        self.fails("StartTlsMissingForLogin", *mail(f"smtp://{FROM}:secret@127.0.0.1:{server.port}"))
        server.served.join(10)
        self.assertRegex(server.received, rb"^EHLO [^\r]+\r\n$")  # and nothing after it: no AUTH, no password
        submission = self.server(RawServer("127.0.0.2", 587))  # without a login, not even the envelope
        self.fails("StartTlsMissingOnSubmission", *mail("127.0.0.2:587"), says=["127.0.0.2:587"])
        submission.served.join(10)
        self.assertRegex(submission.received, rb"^EHLO [^\r]+\r\n(QUIT\r\n)?$")

    def test_failing_servers_give_an_error_within_the_timeout(self):
        for port, kind in ((free_port(), "ConnectFailed"), (self.server(RawServer()).port, "ConnectionCut"),
                           (self.server(socket.create_server(("127.0.0.1", 0))).getsockname()[1], "TimedOut")):
            self.assertLess(self.fails(kind, "--quick", *mail(f"127.0.0.1:{port}", body="x" * 5000))[1], 15)


class KeptConnectionTests(MailCase):
    def test_quick_sends_share_one_connection_each_its_own_transaction_and_quit_ends_it(self):
        smtp = self.server(SmtpServer(self.tmp))
        server = f"127.0.0.1:{smtp.port}"
        second = mail(server, to="jiro@example.jp", reply="saburo@example.jp")
        self.ok(*mail(server), "--then", *second, out="\n")
        self.assertEqual((smtp.sessions, smtp.quits), (1, 1))  # QUIT when the program ends
        self.assertEqual([m[:2] for m in smtp.messages], [(FROM, [TO]), ("saburo@example.jp", ["jiro@example.jp"])])

        # Idle for longer than kept: QUIT meanwhile, and the next send connects anew.
        self.ok("--keep", "0.3", *mail(server), "--then", "--pause", "1.5", *mail(server), out="\n")
        self.assertEqual((smtp.sessions, smtp.quits, len(smtp.messages)), (3, 3, 4))

    def test_a_server_that_ignores_quit_never_holds_the_next_send(self):
        mute = self.server(MuteOnQuitServer(self.tmp))
        server = f"127.0.0.1:{mute.port}"
        self.ok("--quick", "--keep", "0.2", *mail(server), "--then", "--pause", "0.5", *mail(server), out="\n")
        events = [what for what, _ in mute.times]
        self.assertEqual(events[:3], ["EHLO", "QUIT", "EHLO"])
        self.assertLess(mute.times[2][1] - mute.times[1][1], 1.0)  # not after QUIT's two seconds: at once

    def test_a_server_that_closed_the_kept_connection_still_gets_the_next_message(self):
        for name, server, pause in (("at its idle timeout", SmtpServer(self.tmp, timeout=1), ["--pause", "2"]),
                                    ("on the next message", ForgetfulServer(self.tmp), [])):
            with self.subTest(name):
                self.server(server)
                address = f"127.0.0.1:{server.port}"
                self.ok(*mail(address), "--then", *pause, *mail(address), out="\n")
                self.assertEqual((len(server.messages), server.sessions), (2, 2))


class StopTests(MailCase):
    def test_a_stop_cuts_the_upload_to_a_silent_server_within_half_a_second_and_the_next_mail_goes_whole(self):
        with open(big := f"{self.tmp}/big.bin", "wb") as f:
            f.write(os.urandom(20 << 20))  # 27 MB as sent
        server = self.server(SlowServer(stall=4 << 20))  # a slow one: the end-to-end stop (same cut-off)
        address = f"127.0.0.1:{server.port}"
        kinds, stopped_in = stopped("--stop", "2.5", *mail(address, attach=big), "--then", *mail(address, subject="次"))
        self.assertEqual(kinds, ["Stopped", ""])
        self.assertLess(stopped_in, 500)
        self.assertEqual(([parse(m)["subject"] for m in server.messages], server.ends), (["次"], 1))
        self.assertEqual(server.sessions, 2)  # the cut connection is never used again

    def test_a_stop_before_the_final_dot_is_not_sent_and_one_after_it_may_have_been(self):
        with open(big := f"{self.tmp}/late.bin", "wb") as f:
            f.write(os.urandom(12 << 20))  # 16 MB as sent: 8 seconds, far more than the socket buffers hold
        server = self.server(SlowServer(rate=2 << 20, late=4))  # answers the end of data 4 seconds late
        address = f"127.0.0.1:{server.port}"
        for name, message, stored, kind in (("during the upload", mail(address, attach=big), 0, "Stopped"),
                                            ("awaiting the answer", mail(address, subject="届く"), 1, "StoppedAfterUpload")):
            with self.subTest(name):
                kinds, stopped_in = stopped("--stop", "1.5", *message)
                self.assertEqual(kinds, [kind])
                self.assertLess(stopped_in, 500)  # at once, not at the server's answer
                self.assertEqual([parse(m)["subject"] for m in server.messages], ["届く"] * stored)


class Pop3Tests(MailCase):
    @classmethod
    def setUpClass(cls):
        require_root_and("dovecot")
        super().setUpClass()
        cls.dovecot = cls.server(Dovecot(cls.tmp, "taro", "秘密 pass"))
        cls.stls = cls.server(Dovecot(f"{cls.tmp}/stls", "taro", "秘密 pass", stls=True))

    def test_logs_in_and_sends_stat_over_stls_only_unless_allowed_in_clear_and_fails_quietly(self):
        server, stls, ca = f"127.0.0.1:{self.dovecot.port}", f"localhost:{self.stls.port}", ("--cafile", self.stls.cafile)
        url = "pop3://taro:%E7%A7%98%E5%AF%86%20pass@{}"  # 秘密 pass
        # Allowed in clear, the password still goes over STLS where the server offers it.
        for args in ((stls, "taro", "秘密 pass"), (url.format(stls), "", ""), (stls, "taro", "秘密 pass", "plain")):
            self.ok(*ca, "rcv", *args)
        self.wait_for(lambda: len(re.findall(r"Login: user=<taro>.*, TLS", text(self.stls.log))) == 3)
        self.wait_for(lambda: self.stls.commands() == ["STAT", "QUIT"] * 3)
        for args, kind in (((*ca, "rcv", stls, "taro", "wrong"), "LoginRefused"),
                           (("rcv", url.format(server), "", ""), "PopCheckSkippedForPassword"),  # no STLS
                           (("rcv", server, "taro\r\nDELE 1", "x"), "ServerLoginControlCharacters")):
            self.assertLess(self.fails(kind, "--quick", *args)[1], 10)
        self.assertNotIn("Login:", text(self.dovecot.log))  # the plain server, which takes it, never saw the password
        self.ok("rcv", server, "taro", "秘密 pass", "plain")  # the user let this server have it in clear
        self.wait_for(lambda: len(re.findall(r"Login: user=<taro>", text(self.dovecot.log))) == 1)
        self.wait_for(lambda: self.dovecot.commands() == ["STAT", "QUIT"])


class PostfixTests(MailCase):
    """A strict Postfix, as providers run theirs."""

    @classmethod
    def setUpClass(cls):
        require_root_and("postfix")
        super().setUpClass()
        cls.postfix = cls.server(Postfix(cls.tmp))
        cls.address = f"127.0.0.1:{cls.postfix.port}"

    def send(self, *args):
        """The tool's result and what Postfix logged of that session."""
        start = len(text(self.postfix.log))
        rc, result, _ = tool(*args)
        self.wait_for(lambda: "disconnect from" in text(self.postfix.log)[start:])
        return rc, result, text(self.postfix.log)[start:]

    def test_a_japanese_message_is_delivered_exactly_under_a_name_postfix_accepts(self):
        name, data = "見積書①.txt", "添付の中身\r\n".encode("cp932") * 50
        Path(self.tmp, name).write_bytes(data)
        rc, result, log = self.send(*mail(self.address, to=f"jiro@{Postfix.DOMAIN}", subject="会議の件（ご確認ください）",
                                          body="①㈱の資料です。\n.\n", attach=f"{self.tmp}/{name}"))
        self.assertEqual((rc, result), (0, ""))
        self.assertTrue(fully_qualified_or_literal(re.search(r"helo=<([^>]*)>", log)[1], "[127.0.0.1]"), log)
        self.wait_for(lambda: self.postfix.delivered("jiro"))
        [delivered] = self.postfix.delivered("jiro")
        msg = parse(delivered)
        self.assertEqual(msg["from"], FROM)
        [part] = msg.iter_attachments()
        self.assertEqual((part.get_filename(), part.get_content()), (name, data))

    def test_refusals_come_before_the_upload_with_their_meaning(self):
        Path(self.tmp, "big.bin").write_bytes(os.urandom(Postfix.SIZE_LIMIT))
        to = f"hanako@{Postfix.DOMAIN}"
        for args, reply in (  # what the codes mean is worded as the wording table's test shows
                (mail(f"smtp://{self.address}/vm", to=to),
                 "504 5.5.2 <vm>: Helo command rejected: need fully-qualified hostname"),
                (mail(self.address, to=to, attach=f"{self.tmp}/big.bin"), "552 5.3.4 Message size exceeds fixed limit"),
                (mail(self.address, to=f"{to}\tnobody@{Postfix.DOMAIN}"),
                 "550 5.1.1 <nobody@test.example>: Recipient address rejected: User unknown in virtual mailbox table")):
            rc, result, log = self.send(*args)
            self.assertEqual(rc, 1)
            self.assertEqual(result.partition("\t")[0], "Refused")
            self.assertTrue(result.endswith(" " + reply), result)
            self.assertRegex(log, r"disconnect from .* ehlo=1 mail=")
            self.assertNotIn("data=", log)


if __name__ == "__main__":
    unittest.main()
