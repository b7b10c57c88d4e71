"""Child processes whose output is read line by line, and which never outlive the launcher."""

import ctypes
import os
import selectors
import signal
import subprocess
import time

PR_SET_PDEATHSIG = 1
STOP_SECONDS = 20


def die_with_parent():
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class Process:
    def __init__(self, name, command, environment, on_output, on_log, stdin=subprocess.DEVNULL):
        self.name = name
        self.last_log = ""
        self.on_output = on_output
        self.on_log = on_log
        # In a session of its own, Ctrl-C reaches only the launcher, which then stops everything in order.
        self.popen = subprocess.Popen(
            [str(word) for word in command],
            stdin=stdin,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            env=environment,
            start_new_session=True,
            preexec_fn=die_with_parent,
        )
        self.unread = {self.popen.stdout: b"", self.popen.stderr: b""}

    @property
    def ended(self):
        """True once it has exited and all its output has been handed on."""
        return not self.unread and self.popen.poll() is not None

    def read(self, pipe):
        """Hands on the lines that are complete. False at the end of the pipe."""
        data = os.read(pipe.fileno(), 65536)
        *lines, rest = (self.unread.pop(pipe) + data).split(b"\n")
        if data:
            self.unread[pipe] = rest
        elif rest:
            lines.append(rest)
        for line in (line.decode(errors="replace") for line in lines):
            if pipe is self.popen.stdout:
                self.on_output(self, line)
            else:
                self.last_log = line
                self.on_log(self, line)
        return bool(data)

    def how_it_ended(self):
        code = self.popen.returncode
        if code < 0:
            return f"{self.name} died: {signal.strsignal(-code)}"
        return f"{self.name}: {self.last_log.removeprefix('quovale: ')}" if code else f"{self.name} ended too early"


class ProcessGroup:
    def __init__(self):
        self.processes = []
        self.selector = selectors.DefaultSelector()

    def start(self, *arguments):
        process = Process(*arguments)
        self.processes.append(process)
        for pipe in process.unread:
            self.selector.register(pipe, selectors.EVENT_READ, process)
        return process

    def pump_until(self, condition, seconds=float("inf")):
        """Hands on output until the condition holds. False if the time ran out first."""
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() >= deadline:
                return False
            for key, _ in self.selector.select(0.05):
                if not key.data.read(key.fileobj):
                    self.selector.unregister(key.fileobj)
        return True

    def stop(self, processes):
        for process in processes:
            process.popen.terminate()
        if not self.pump_until(lambda: all(process.ended for process in processes), STOP_SECONDS):
            for process in processes:
                process.popen.kill()
                process.popen.wait()
