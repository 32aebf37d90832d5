#!/usr/bin/env python3
"""Renders kaldrun-check's status page of the example project in headless
Chromium: the rendered text must say what the sources hold, each bar's
parts must be as wide as their shares, and screenshots (a phone's width and
a desktop's) are kept in the output directory.

The example's French source is changed first so that the shares are known:
two messages left out (1.2, 1.3) and one (2.1) given a %n, an error.

usage: status_page_browser_test.py KALDRUN_CHECK CHROMIUM EXAMPLES_DIR OUT_DIR
"""
import json
import pathlib
import shutil
import subprocess
import sys

kaldrun_check, chromium, examples, out = sys.argv[1:5]
out = pathlib.Path(out).resolve()
shutil.rmtree(out, ignore_errors=True)
project = out / "project"
shutil.copytree(pathlib.Path(examples) / "NLS", project / "NLS")

french = project / "NLS" / "TANGLOR.FR"
lines = french.read_bytes().split(b"\r\n")
changed = []
for line in lines:
    if line.startswith((b"1.2:", b"1.3:")):
        continue
    if line.startswith(b"2.1:"):
        line = b"2.1:Impossible d'ouvrir le fichier %s%n"
    changed.append(line)
french.write_bytes(b"\r\n".join(changed))

page = out / "status.html"
run = subprocess.run([kaldrun_check, "-C", str(project), "--html", str(page)], capture_output=True)
if run.returncode != 1 or not page.is_file():
    sys.exit(f"kaldrun-check exited {run.returncode} (1 expected, for the %n), page written: {page.is_file()}")
html = page.read_text(encoding="utf-8")
if "<script" in html or "http://" in html or "https://" in html:
    sys.exit("the page needs a script or something from elsewhere")

# A copy with a script that writes into the DOM what was rendered: the page's
# text and the width of each bar's parts as a share of the bar's own.
measure = """<script>
const bars = {};
for (const section of document.querySelectorAll('section')) {
  const bar = section.querySelector('.bar');
  if (!bar) continue;
  const whole = bar.getBoundingClientRect().width;
  bars[section.id] = Array.from(bar.children).map(
      part => 100 * part.getBoundingClientRect().width / whole);
}
const out = document.createElement('pre');
out.id = 'measured';
out.textContent = JSON.stringify({bars: bars, text: document.body.innerText,
                                  scrollWidth: document.documentElement.scrollWidth,
                                  innerWidth: window.innerWidth});
document.body.appendChild(out);
</script>"""
measured_page = out / "status-measured.html"
measured_page.write_text(html.replace("</body>", measure + "</body>"), encoding="utf-8")

profile = out / "chromium-profile"
base = [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
        f"--user-data-dir={profile}"]


def dump(width):
    done = subprocess.run(base + [f"--window-size={width},900", "--dump-dom", measured_page.as_uri()],
                          capture_output=True, text=True, timeout=120)
    start = done.stdout.find('<pre id="measured">')
    if start < 0:
        sys.exit(f"no measurement in Chromium's DOM:\n{done.stderr[-2000:]}")
    import html as html_module
    body = done.stdout[start + len('<pre id="measured">'):done.stdout.index("</pre>", start)]
    return json.loads(html_module.unescape(body))


failures = []
for width in (390, 1280):
    result = dump(width)
    # English's section has no bar: it is not compared with itself.
    # 13 messages in EN: FR has 10 without error, 1 with one, 2 missing.
    expected = {"fr": [1000 / 13, 100 / 13, 200 / 13], "pl": [100.0, 0.0, 0.0]}
    for code, shares in expected.items():
        got = result["bars"].get(code)
        if got is None or any(abs(g - e) > 0.5 for g, e in zip(got, shares)):
            failures.append(f"width {width}: bar of {code}: {got}, expected {shares}")
    for text in ("Translation status", "FR NLS/TANGLOR.FR", "Code page CP850",
                 "11 of 13 translated (84.6%), 1 with errors, 2 missing",
                 "Impossible de créer le fichier %s", "Disque plein pendant l'écriture de %s", "missing", "percent-n"):
        if text not in result["text"]:
            failures.append(f"width {width}: rendered text lacks {text!r}")
    if result["scrollWidth"] > result["innerWidth"]:
        failures.append(f"width {width}: the page is {result['scrollWidth']} pixels wide, wider than the window")

for name, size in (("status-phone.png", "390,844"), ("status-desktop.png", "1280,900")):
    shot = out / name
    subprocess.run(base + [f"--window-size={size}", f"--screenshot={shot}", page.as_uri()],
                   capture_output=True, timeout=120)
    if not shot.is_file() or not shot.read_bytes().startswith(b"\x89PNG"):
        failures.append(f"no screenshot {shot}")

if failures:
    sys.exit("\n".join(failures))
print(f"status page rendered as expected; screenshots in {out}")
