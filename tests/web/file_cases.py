#!/usr/bin/env python3
"""The page's folder: uploads, downloads, two tabs saving, refused stores, Delete."""

from page_helpers import *  # noqa: F401,F403  the shared helpers and constants


class FileCases:
    def upload_case(self):
        """Uploads and dropped files keep the DOS name rules, Download saves a file, the folder
        outlasts a reload, and the page tells when the program ended."""
        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                const file = (name, text) => new File([text], name);
                upload([file('pic1.trv', 'TRV-1'), file('my pic.trv', 'x'),
                        file('toolongname.trv', 'x'), file('../escape.trv', 'x')]).then(done);""")
            driver.execute_script("""
                const files = new DataTransfer();
                files.items.add(new File(['dropped'], 'drop.trv'));
                document.getElementById('stage').dispatchEvent(
                    new DragEvent('drop', {dataTransfer: files, bubbles: true}));""")
            expected = ["drop.trv", "my pic.trv", "pic1.trv"]
            wait_for(lambda: len(page_file_names(driver)) == 3, FINAL_TIMEOUT, "the dropped file")
            if page_file_names(driver) != expected:
                raise Failure(f"upload: the folder holds {page_file_names(driver)}, "
                              f"not {expected}")
            check_download(driver, "pic1.trv", b"TRV-1")
            open_page(driver, self.url, SEED)  # an upload is stored before it is listed
            if page_file_names(driver) != expected or page_file(driver, "pic1.trv") != b"TRV-1":
                raise Failure(f"upload: after a reload the folder holds {page_file_names(driver)}")

    def save_in_page(self, driver, name):
        """The program saves its Strip as NAME.trv through its own dialog."""
        player = Player(driver)
        for text in ("key l", f"type {name}", "key enter", "wait 1500"):
            player.line(text)

    def two_tabs_case(self):
        """Two tabs save in turn; both files are there after a reload of either."""
        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            Player(driver).line("key space")
            first = driver.current_window_handle
            driver.switch_to.new_window("tab")
            open_page(driver, self.url, SEED)
            Player(driver).line("key space")
            second = driver.current_window_handle
            driver.switch_to.window(first)
            self.save_in_page(driver, "aaa")
            driver.switch_to.window(second)
            self.save_in_page(driver, "bbb")
            wait_for(lambda: page_file_names(driver) == ["aaa.trv", "bbb.trv"], FINAL_TIMEOUT,
                     "the second tab's panel to list both files")
            driver.switch_to.window(first)
            wait_for(lambda: page_file_names(driver) == ["aaa.trv", "bbb.trv"], FINAL_TIMEOUT,
                     "the first tab's panel to list the other tab's file")
            open_page(driver, self.url, SEED)
            if page_file_names(driver) != ["aaa.trv", "bbb.trv"]:
                raise Failure(f"two tabs: after a reload the folder holds {page_file_names(driver)}")

    # How the test makes the browser refuse a store: as a browser over its quota
    # does (the transaction aborts with QuotaExceededError), and as a broken store.
    REFUSALS = {
        "full": """
            IDBObjectStore.prototype.put = function() {
              refusedStores += 1;
              Object.defineProperty(this.transaction, 'error', {
                value: new DOMException('the test fills the store', 'QuotaExceededError')});
              this.transaction.abort();
            };""",
        "broken": """
            IDBObjectStore.prototype.put = function() {
              refusedStores += 1;
              throw new DOMException('the test breaks the store', 'UnknownError');
            };""",
    }

    def blocked_store_case(self):
        """A store the browser refuses is the program's file error: no file, no success, and
        a full store says something other than a broken one."""
        prompts = {how: self.refused_store(refusal) for how, refusal in self.REFUSALS.items()}
        if prompts["full"] == prompts["broken"]:
            raise Failure("blocked store: a full store and a broken one give the same notice")

    def refused_store(self, refusal):
        """Saves lost.trv with stores refused as `refusal` says; the screen it leaves."""
        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            player = Player(driver)
            player.line("key space")
            shown = canvas_rgb(driver)
            driver.execute_script("window.refusedStores = 0;" + refusal)
            player.line("key l")
            player.line("type lost")
            dialog = settled_canvas(driver, "the dialog")
            player.line("key enter")
            wait_for(lambda: driver.execute_script("return refusedStores > 0"), FINAL_TIMEOUT,
                     "the program to try to store lost.trv")
            answered = settled_canvas(driver, "the program's answer", unlike=dialog)
            if page_file_names(driver) or page_file(driver, "lost.trv") is not None:
                raise Failure("blocked store: the file is in the folder although it was not stored")
            if answered == shown:
                raise Failure("blocked store: the dialog closed as after a save")
            Player(driver).line("key esc")  # the program goes on
            open_page(driver, self.url, SEED)
            if page_file_names(driver):
                raise Failure(f"blocked store: after a reload the folder holds "
                              f"{page_file_names(driver)}")
            return answered

    def duplicate_and_delete_case(self):
        """An upload of a name DOS sees as a file there asks before replacing it, and the
        folder never holds both; Delete asks and removes the file for good."""
        with browser(*self.browser) as driver:
            open_page(driver, self.url, SEED)
            Player(driver).line("key space")
            self.save_in_page(driver, "full")
            wait_for(lambda: page_file_names(driver) == ["full.trv"], FINAL_TIMEOUT,
                     "full.trv to be saved and listed")
            saved = page_file(driver, "full.trv")
            answer_questions(driver, False)
            upload(driver, [("FULL.TRV", "upload")])
            if page_file_names(driver) != ["full.trv"] or page_file(driver, "full.trv") != saved:
                raise Failure(f"duplicate: refusing the replacement changed the folder to "
                              f"{page_file_names(driver)}")
            answer_questions(driver, True)
            upload(driver, [("FULL.TRV", "upload")])
            asked = driver.execute_script("return questions")
            if len(asked) != 1 or "full.trv" not in asked[0]:
                raise Failure(f"duplicate: the page asked {asked}")
            if page_file_names(driver) != ["full.trv"] or page_file(driver, "full.trv") != b"upload":
                raise Failure(f"duplicate: the folder holds {page_file_names(driver)}")
            answer_questions(driver, True)
            file_buttons(driver, "full.trv")[1].click()
            wait_for(lambda: page_file_names(driver) == [], FINAL_TIMEOUT, "Delete to remove it")
            open_page(driver, self.url, SEED)
            if page_file_names(driver):
                raise Failure(f"delete: after a reload the folder holds {page_file_names(driver)}")
