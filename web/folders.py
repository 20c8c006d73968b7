"""What the page's build scripts share: a finished folder put in place of the
old one, so that a build that stops halfway leaves the last one whole."""
import os
import shutil


def swap_in(ready, final):
    """Moves the folder `ready` to `final`, replacing what was there."""
    old = final + ".old"
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(final):
        os.rename(final, old)
    os.rename(ready, final)
    shutil.rmtree(old, ignore_errors=True)
