import os, shutil
from mail_servers import SmtpServer
from parupo_e2e import ProgramTest, pp1, wait_until


class KeyringTest(ProgramTest):
    """GNOME Keyring's Secret Service, unlocked, on the test's own session bus."""

    def setUp(self):
        super().setUp()
        self.spawn("gnome-keyring-daemon", ["sh", "-c", "printf test | exec gnome-keyring-daemon --unlock "
                                            "--components=secrets --foreground"])
        wait_until(lambda: "true" in self.run_tool(
            "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
            "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"), what="the keyring")

    def stored(self, protocol, port, user):  # what another program finds in the keyring
        return self.run_tool("secret-tool", "lookup", "protocol", protocol, "host", "localhost", "port", str(port),
                             "user", user)

    def send(self, app):
        app.ready(("宛先", "hanako@example.jp"), ("件名", "件名"), ("本文", "本文"))
        app.press("メッセージ送信", "push button")

    def test_the_box_saves_to_the_keyring_a_restart_asks_nothing_and_the_move_empties_pp1(self):
        import pyatspi  # already imported by the set-up, on the test's own buses
        smtp = self.serve(SmtpServer(self.root, starttls=True, auth=("taro", "S3cret")))
        settings = dict(reply_to="me@example.jp", quit=False, save_log=True, pop="localhost:1", user="hanako")
        self.write("PP1.dat", pp1(smtp="smtp://taro@localhost:%d" % smtp.port, **settings))
        shutil.copy(smtp.cafile, self.path("cacert.pem"))
        app = self.start()
        self.send(app)
        box = app.find("パスワードを入力してください（taro@localhost）", "password text")
        self.assertTrue(app.find("キーリングに保存する", "check box").getState().contains(pyatspi.STATE_CHECKED))
        box.queryEditableText().setTextContents("S3cret")
        app.press("OK", "push button")
        app.window("送信完了")
        self.assertEqual((len(smtp.messages), self.stored("smtp", smtp.port, "taro")), (1, "S3cret"))
        self.assertEqual(app.close("送信完了"), 0)

        # The user had typed both passwords into the settings, as before: the menu moves them.
        self.write("PP1.dat", pp1(smtp="smtp://taro:S3cret@localhost:%d" % smtp.port, password="P0p-pw", **settings))
        app = self.start()
        app.press("パスワードをキーリングに移す", "menu item")
        text, ok = app.alert()
        self.assertEqual(text, "パスワードをキーリングに移しました")
        app.press(acc=ok)
        lines = self.read("PP1.dat").split(b"\r\n")
        self.assertEqual((lines[0], lines[7]), (b"smtp://taro@localhost:%d" % smtp.port, b""))  # the POP password
        self.assertEqual(self.stored("pop3", 1, "hanako"), "P0p-pw")
        self.send(app)  # no box, which would hold the send: the keyring has the password
        app.window("送信完了")
        self.assertEqual(len(smtp.messages), 2)
        self.assertEqual(app.close("送信完了"), 0)
        for folder, _, names in os.walk(self.path()):
            for path in (os.path.join(folder, name) for name in names):
                if os.path.isfile(path):  # the link socket is none
                    with open(path, "rb") as f:
                        self.assertNotIn(b"S3cret", f.read(), path)
