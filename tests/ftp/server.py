"""A throwaway FTP server for the FTP tests, on 127.0.0.1 only.

Usage: server.py ROOT. Serves ROOT to user "user" with password "secret" (full rights) on a
free port, which it announces as "PORT <n>" on standard output. Files whose name starts with
"stall" send their first 2048 bytes and then nothing more, without closing, so that a client
can be seen to give up on them. The test ends the process when it is done.
"""
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer

STALL_AFTER = 2048
never = threading.Event()


class StallingFile:
    def __init__(self, file):
        self._file = file
        self._sent = False

    def read(self, size=-1):
        if not self._sent:
            self._sent = True
            return self._file.read(STALL_AFTER)
        never.wait(60)  # each connection has its own thread: only this transfer stops
        return b""

    def __getattr__(self, name):
        return getattr(self._file, name)


class StallingFS(AbstractedFS):
    def open(self, filename, mode):
        file = super().open(filename, mode)
        if "r" in mode and os.path.basename(filename).startswith("stall"):
            return StallingFile(file)
        return file


def main():
    authorizer = DummyAuthorizer()
    authorizer.add_user("user", "secret", sys.argv[1], perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = StallingFS
    handler.use_sendfile = False  # every byte through read(), so stalling works
    handler.auth_failed_timeout = 0
    ThreadedFTPServer.poll_timeout = 0.02  # the default second shows in every upload
    server = ThreadedFTPServer(("127.0.0.1", 0), handler)
    print("PORT", server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
