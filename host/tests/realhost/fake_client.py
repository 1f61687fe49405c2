"""The fake Querrin server as the real-host tests talk to it (its API, its request log, its scripting
under /__fake/ and its served files), and the page steps that several flows share."""

import base64
import json
import os
import shutil
import tempfile
import urllib.request

from querrin_host import DrivenHost, start_fake_server, wait_until

TOKEN = "fake-token-7f3a"
PASSWORD = "admin-pass-1"


class FakeClient:
    def __init__(self, base):
        self.base = base

    def call(self, path, body=None, method=None, token=TOKEN):
        headers = {"Content-Type": "application/json"}
        if token:
            headers["Authorization"] = token
        request = urllib.request.Request(
            self.base + path, data=None if body is None else json.dumps(body).encode(),
            headers=headers, method=method or ("GET" if body is None else "POST"))
        with urllib.request.urlopen(request, timeout=30) as reply:
            return json.loads(reply.read() or b"null")

    def log(self):
        return self.call("/__fake/log")

    def logged(self, method, path):
        return [entry for entry in self.log() if entry["method"] == method and entry["path"] == path]

    def wait_for(self, method, path, timeout=15):
        return wait_until(lambda: self.logged(method, path), timeout)

    def script(self, method, path, **behaviour):
        self.call("/__fake/script", {"method": method, "path": path, "behaviour": behaviour})

    def serve_file(self, full_path, data, content_type, server_name="local"):
        self.call("/__served-files", {
            "full_path": full_path, "server_name": server_name, "content_type": content_type,
            "base64": base64.b64encode(data).decode()})


def fake_server(add_cleanup, *server_args):
    """Starts a fake server of the test's own, ended by `add_cleanup` (a test's `addCleanup`, or
    `addClassCleanup` for a class); returns its FakeClient."""
    server, base = start_fake_server(*server_args)
    add_cleanup(server.wait, 10)
    add_cleanup(server.terminate)
    return FakeClient(base)


def driven_host(add_cleanup, **options):
    """Starts the program under WebDriver (DrivenHost's `options`), ended by `add_cleanup`; started
    after the fake server, it ends before it."""
    host = DrivenHost(**options)
    add_cleanup(host.stop)
    return host


def download_folder(add_cleanup, prefix):
    """A download folder of the test's own, named by the XDG user-dirs file of a config folder of its
    own; returns the folder and the environment that points the program at it."""
    work = tempfile.mkdtemp(prefix=prefix)
    add_cleanup(shutil.rmtree, work, True)
    downloads = os.path.join(work, "downloads")
    os.makedirs(os.path.join(work, "config"))
    os.makedirs(downloads)
    with open(os.path.join(work, "config", "user-dirs.dirs"), "w", encoding="utf-8") as dirs:
        dirs.write(f'XDG_DOWNLOAD_DIR="{downloads}"\n')
    return downloads, {"XDG_CONFIG_HOME": os.path.join(work, "config")}


def file_row(full_path, size, server_name="local"):
    name = full_path.rsplit("/", 1)[-1]
    return {"name": name, "full_path": full_path, "server_name": server_name, "size": size,
            "modified": 133_500_000_000_000_000, "folder": False, "ext": name.rsplit(".", 1)[-1]}


def open_signed_in(host, base, path, ready, extra_storage=None):
    """Stores the fake's address and token (English texts) and opens `path`; waits for `ready`."""
    items = {"apiBaseUrl": base, "access_token": TOKEN, "locale": "en", **(extra_storage or {})}
    stores = "".join(f"localStorage.setItem({json.dumps(k)}, {json.dumps(v)}), " for k, v in items.items())
    # The document that asked for the new one still answers `ready` until it is replaced: marked,
    # it is told from the one opened.
    host.eval(f"(window.__leftForOpen = true, {stores}location.assign({json.dumps(path)}), 1)")
    if not wait_until(lambda: host.eval(f"!window.__leftForOpen && ({ready})"), 20):
        raise AssertionError(f"{path} did not open: at {host.eval('location.pathname')}")


TYPE_INTO = """(() => {
  const box = document.querySelector(arguments_selector);
  box.value = arguments_text; box.dispatchEvent(new Event('input', { bubbles: true }));
  return 1;
})()"""


def type_into(host, selector, text):
    host.eval(TYPE_INTO.replace("arguments_selector", json.dumps(selector))
              .replace("arguments_text", json.dumps(text)))


SHOWN_PATHS = """[...document.querySelectorAll('.el-table__body tr.el-table__row')]
  .map((row) => row.cells[3].textContent.trim())"""

# A preview drawn: its dialog's loading mask is gone (the viewers end it when ready); 'error' where
# it shows an error instead.
PREVIEW_DRAWN = """(() => {
  const content = document.querySelector('.file-preview-dialog .preview-content');
  if (!content || content.offsetParent === null) return false;
  const mask = content.querySelector(':scope > .el-loading-mask');
  if (mask && mask.style.display !== 'none') return false;
  return content.querySelector('.error-notice') ? 'error' : true;
})()"""
# Escape pressed where the page's focus is, as the dialogs hear it.
PRESS_ESCAPE = """((document.activeElement || document.body).dispatchEvent(
  new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', bubbles: true })), 1)"""
PREVIEW_SHOWN = "[...document.querySelectorAll('.file-preview-dialog')].some((d) => d.offsetParent !== null)"

ROW_MENU_ENTRY = """(() => {
  const cell = document.querySelectorAll('.el-table__body tr.el-table__row')[arguments_row].cells[1];
  const box = cell.getBoundingClientRect();
  cell.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2,
    clientX: box.left + 5, clientY: box.top + 5 }));
  return 1;
})()"""

CLICK_MENU_ENTRY = """(() => {
  const entry = [...document.querySelectorAll('.result-context-menu__item')]
    .find((item) => item.textContent.trim() === arguments_label);
  if (!entry) return false;
  entry.click();
  return true;
})()"""


def choose_from_row_menu(host, row, label):
    """Opens the context menu of the row at `row` (0 = first shown) and clicks its entry `label`."""
    host.eval(ROW_MENU_ENTRY.replace("arguments_row", str(row)))
    clicked = wait_until(lambda: host.eval(CLICK_MENU_ENTRY.replace("arguments_label", json.dumps(label))), 10)
    if not clicked:
        raise AssertionError(f"the row menu has no entry {label!r}")


def preview_and_close(host, row):
    """Previews the result `row` from its menu, waits until it is drawn and closes it with Escape."""
    choose_from_row_menu(host, row, "Preview")
    if wait_until(lambda: host.eval(PREVIEW_DRAWN), 60) is not True:
        raise AssertionError(f"the preview of row {row} was not drawn")
    host.eval(PRESS_ESCAPE)
    if not wait_until(lambda: not host.eval(PREVIEW_SHOWN), 10):
        raise AssertionError("Escape left the preview open")
