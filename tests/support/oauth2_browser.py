#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A browser for sign-in tests, started as xdg-open would be.

Usage: oauth2_browser.py FOLDER CA URL

Opens URL (trusting the certificates of CA), follows the provider's
redirect back to the program's loopback listener, and writes the page
that the user would see there to FOLDER/page, or "HTTP STATUS" and the
page for a refusal. Sends nothing when FOLDER/closed exists: the user
closed the tab.
"""
import os
import ssl
import sys
import urllib.error
import urllib.request


def main():
    folder, ca, url = sys.argv[1:4]
    if os.path.exists(os.path.join(folder, "closed")):
        return
    context = ssl.create_default_context(cafile=ca)
    try:
        with urllib.request.urlopen(url, context=context, timeout=30) as reply:
            page = reply.read().decode()
    except urllib.error.HTTPError as error:
        page = "HTTP %d %s" % (error.code, error.read().decode())
    temporary = os.path.join(folder, ".page")
    with open(temporary, "w") as f:
        f.write(page)
    os.rename(temporary, os.path.join(folder, "page"))


if __name__ == "__main__":
    main()
