#!/usr/bin/env python3
"""Storage that stays and the page kept for starts with no network: each upload refusal's
reason, the browser asked to keep the storage, the site's data cleared while the page is
open, the picture downloaded, the service worker's offline start and update."""

from page_helpers import *  # noqa: F401,F403  the shared helpers and constants

# Each refused upload and what the page must say of it.
REFUSALS = [
    ("x*y.trv", 10, "\u201c*\u201d"),
    ("q?.trv", 10, "\u201c?\u201d"),
    ("semi;colon.trv", 10, "\u201c;\u201d"),
    ("\u00c4\u00d6\u00dc.trv", 10, "\u201c\u00c4\u201d"),
    ("toolongname.trv", 10, "too long"),
    ("pic.trvx", 10, "too long"),
    ("a.b.trv", 10, "one dot"),
    (".trv", 10, "start with a dot"),
    ("trail .trv", 10, "blank at the end"),
    ("big.trv", 8 * 1024 * 1024 + 1, "larger than 8 MB"),
]


class StorageCases:
    def refusal_reasons_case(self):
        """Each refused upload is named with its own reason, and a store the browser refuses
        for its quota says the storage is full."""
        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                upload(arguments[0].map(([name, size]) => new File([new Uint8Array(size)], name)))
                    .then(done);""", [[name, size] for name, size, _ in REFUSALS])
            said = shown_text(driver, "file-status")
            for name, _, reason in REFUSALS:
                told = said.split("Not added: " + name + ", as ", 1)
                if len(told) != 2 or reason not in told[1].split(" Not added: ")[0]:
                    raise Failure(f"refusals: for {name!r} the page does not say {reason!r}: "
                                  f"{said!r}")
            if page_file_names(driver):
                raise Failure(f"refusals: the folder holds {page_file_names(driver)}")
            driver.execute_script("""
                IDBObjectStore.prototype.put = function() {
                  Object.defineProperty(this.transaction, 'error', {
                    value: new DOMException('the test fills the store', 'QuotaExceededError')});
                  this.transaction.abort();
                };""")
            upload(driver, [("full.trv", "x")])
            if "full.trv, as the browser's storage for this page is full" not in shown_text(
                    driver, "file-status"):
                raise Failure(f"refusals: a full store says {shown_text(driver, 'file-status')!r}")

    def persist_case(self):
        """The first store asks the browser to keep the page's storage, once, and the panel
        says its answer in words."""
        for answer, words in ((True, "agreed to keep"), (False, "may still remove")):
            with browser(*self.browser) as driver:
                driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
                    window.persistAsked = 0;
                    navigator.storage.persist = () => {
                      persistAsked += 1;
                      return Promise.resolve(%s);
                    };""" % ("true" if answer else "false")})
                open_page(driver, self.url, SEED)
                if driver.execute_script("return persistAsked") != 0:
                    raise Failure("persist: asked before anything was stored")
                upload(driver, [("one.trv", "1")])
                wait_for(lambda: words in shown_text(driver, "storage-status"), FINAL_TIMEOUT,
                         f"the answer {answer} in words")
                upload(driver, [("two.trv", "2")])
                if driver.execute_script("return persistAsked") != 1:
                    raise Failure("persist: not asked exactly once for two stores")

    def cleared_data_case(self):
        """The site's data cleared while the page is open: the panel drops the vanished
        files and says what happened, and the next save is stored and outlasts a reload."""
        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            upload(driver, [("gone.trv", "old")])
            origin = self.url.rsplit("/", 1)[0]
            driver.execute_cdp_cmd("Storage.clearDataForOrigin",
                                   {"origin": origin, "storageTypes": "indexeddb"})
            wait_for(lambda: "was cleared" in shown_text(driver, "storage-status"), FINAL_TIMEOUT,
                     "the panel to say the data was cleared")
            if page_file_names(driver):
                raise Failure(f"cleared data: the panel still lists {page_file_names(driver)}")
            Player(driver).line("key space")
            self.save_in_page(driver, "again")
            wait_for(lambda: page_file_names(driver) == ["again.trv"], FINAL_TIMEOUT,
                     "the program's save after the data was cleared")
            open_page(driver, self.url, SEED)
            if page_file_names(driver) != ["again.trv"]:
                raise Failure(f"cleared data: after a reload the folder holds "
                              f"{page_file_names(driver)}")

    def picture_case(self):
        """Download this picture saves the screen as the canvas shows it: a 320 x 200 PNG of
        indexed colours with every pixel equal to the canvas's."""
        with browser(*self.browser) as driver, tempfile.TemporaryDirectory() as downloads:
            open_page(driver, self.url, SEED)
            Player(driver).line("key space")
            shown = settled_canvas(driver, "the editor screen")
            driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": downloads})
            driver.find_element("id", "download-picture").click()
            saved = pathlib.Path(downloads) / "trevola.png"
            wait_for(lambda: saved.exists() and saved.stat().st_size > 0, FINAL_TIMEOUT,
                     "trevola.png downloaded")
            time.sleep(0.5)  # the download's last bytes
            width, height, rgb = indexed_png_rgb(saved.read_bytes())
            if (width, height) != (SCREEN_WIDTH, SCREEN_HEIGHT) or rgb != shown:
                wrong = len(differing_pixels(rgb, shown)) if len(rgb) == len(shown) else "all"
                raise Failure(f"picture: the PNG is {width} x {height} and {wrong} pixels "
                              f"differ from the canvas")

    def offline_case(self):
        """The page can be installed, and its service worker keeps the site: with the server
        gone the page starts again, and a new build served later replaces the kept one at the
        next start, which the page says."""
        with tempfile.TemporaryDirectory() as copy, browser(*self.browser) as driver:
            site = pathlib.Path(copy) / "site"
            shutil.copytree(self.options.site, site)
            with serve(site) as url:
                open_page(driver, url, SEED)
                wait_for(lambda: driver.execute_script(
                    "return navigator.serviceWorker.controller !== null"), FINAL_TIMEOUT,
                         "the service worker to take the page")
                errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
                if errors["installabilityErrors"]:
                    raise Failure(f"offline: the page cannot be installed: {errors}")
            driver.get(f"{url}?seed={SEED}")  # no server now
            wait_for(lambda: driver.execute_script("return window.Module && Module.firstFrameMs"),
                     PAGE_TIMEOUT, "the first frame with no server")
            if driver.execute_script("return document.documentElement.classList.contains('failed')"):
                raise Failure("offline: the page failed with no server")
            worker = site / "sw.js"
            worker.write_text(worker.read_text().replace("const build = '", "const build = 'new"))
            (site / "page.css").write_text((site / "page.css").read_text() + "\n/* new */\n")
            with serve(site, url) as url:
                open_page(driver, url, SEED)
                wait_for(lambda: "new version" in shown_text(driver, "update-status"),
                         FINAL_TIMEOUT, "the page to say a new version is installed")
                open_page(driver, url, SEED)
                css = driver.execute_async_script("""
                    const done = arguments[arguments.length - 1];
                    fetch('page.css').then(answer => answer.text()).then(done);""")
                if "/* new */" not in css:
                    raise Failure("offline: the next start still has the old build's files")
