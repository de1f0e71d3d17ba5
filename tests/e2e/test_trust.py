import os, shutil, stat, time
from mail_servers import RawPopServer, SmtpServer
from parupo_e2e import ProgramTest, lines, wait_until

ME, TO = "me@example.jp", "hanako@example.jp"


def settings(smtp, pop="", user="", password="", receive_first="False"):
    """PP1.dat: the message log on, no copy to oneself."""
    return lines(smtp, ME, "", "", "False", pop, user, password, " 0 ", "False", "True", " 6000 ", " 5000 ",
                 "True", "False", "False", receive_first)


class TrustTest(ProgramTest):
    def mode(self, *names):
        return stat.S_IMODE(os.stat(self.path(*names)).st_mode)

    def send(self, app):
        for name, text in (("宛先", TO), ("件名", "件名"), ("本文", "本文")):
            app.set_text(name, text)
        app.press("メッセージ送信", "push button")

    def test_passwords_stay_in_pp1_and_every_file_is_private(self):
        smtp, pop = SmtpServer(self.root), RawPopServer(connections=3)
        self.addCleanup(smtp.close)
        self.addCleanup(pop.close)
        self.write("PP1.dat", settings("127.0.0.1:%d" % smtp.port, "127.0.0.1:%d" % pop.port, "taro", "S3cret", "True"))
        os.chmod(self.path("PP1.dat"), 0o644)  # copied in from elsewhere, last changed yesterday
        os.utime(self.path("PP1.dat"), (time.time() - 86400,) * 2)
        app = self.start()
        app.find("送信内容", showing=True)
        self.assertEqual((self.mode("PP1.dat"), self.mode("PP1.da$")), (0o600, 0o600))
        with open("/proc/%d/limits" % app.pid) as limits:
            self.assertRegex(limits.read(), r"Max core file size +0 +0 ")

        self.send(app)  # the POP server offers no STLS: the check stops, the mail goes
        text, ok = app.alert()
        self.assertIn("パスワードを暗号化せずに送らないよう、受信チェックを行いませんでした", text)
        app.press(acc=ok)
        wait_until(lambda: len(smtp.messages) == 1, what="the first mail")
        app.window("送信完了")
        app.press("メッセージ送信", "push button")  # told once per run
        wait_until(lambda: len(smtp.messages) == 2, what="the second mail")
        wait_until(lambda: pop.received == b"CAPA\r\n" * 2, what="two checks, never USER or PASS")
        self.assertEqual(app.all(role="alert"), [])

        app.press("設定")  # a server field with a login that is not a URL curl could take
        app.set_text("SMPTサーバー", "smtp://taro:S3cret/pw@127.0.0.1:%d" % smtp.port)
        app.press("設定")
        app.press("メッセージ送信", "push button")
        text, ok = app.alert()
        self.assertIn("smtp://taro:***@127.0.0.1:%d" % smtp.port, text)
        self.assertNotIn("S3cret", text)
        app.press(acc=ok)
        app.window("送信エラー")
        self.assertNotIn(b"S3cret", self.read("error.txt"))
        logs = os.listdir(self.path("log"))
        self.assertEqual(len(logs), 3)
        self.assertEqual({name: self.mode(name) for name in ["log", "error.txt", "PP2.dat", *("log/" + n for n in logs)]},
                         {"log": 0o700, **{name: 0o600 for name in ["error.txt", "PP2.dat", *("log/" + n for n in logs)]}})
        self.assertEqual(app.close("送信エラー"), 0)

    def test_fifos_named_like_data_files_do_not_stop_the_window(self):
        self.write("PP1.dat", settings("smtp.example.jp"))
        for name in ("PP2.dat", "PPad.dat"):
            os.mkfifo(self.path(name))
        app = self.start()
        app.find("送信内容", showing=True)
        self.assertEqual(app.close("!ぱるぽ"), 0)
        self.assertTrue(all(stat.S_ISFIFO(os.stat(self.path(n)).st_mode) for n in ("PP2.dat", "PPad.dat")))

    def test_a_self_signed_server_is_explained_and_trusted_through_cacert_pem(self):
        smtp = SmtpServer(self.root, starttls=True)
        self.addCleanup(smtp.close)
        self.write("PP1.dat", settings("localhost:%d" % smtp.port))
        app = self.start()
        app.find("送信内容", showing=True)
        self.send(app)
        text, ok = app.alert()
        self.assertIn("証明書は自己署名のものか、システムが信頼していない認証局が発行したものです", text)
        self.assertIn("cacert.pem という名前で", text)
        app.press(acc=ok)
        app.window("送信エラー")
        self.assertEqual(smtp.messages, [])
        shutil.copy(smtp.cafile, self.path("cacert.pem"))
        app.press("メッセージ送信", "push button")
        app.window("送信完了")
        self.assertEqual(len(smtp.messages), 1)
        self.assertEqual(app.close("送信完了"), 0)
