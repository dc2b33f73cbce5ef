"""The benchmark's measurements. Start it through Tools/benchmark."""

import contextlib
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path
from statistics import median

BUILD, ROUNDS = Path(sys.argv[1]), int(sys.argv[2])
PACKAGES = {"8,000 files of 16 KiB": (8000, 16 << 10), "64 files of 8 MiB": (64, 8 << 20)}

NGINX = """
daemon off; worker_processes auto; pid nginx.pid; error_log stderr error;
events {{}}
http {{
  access_log off; keepalive_requests 1000000;
  client_body_temp_path temp; fastcgi_temp_path temp; proxy_temp_path temp;
  scgi_temp_path temp; uwsgi_temp_path temp;
  server {{
    listen 127.0.0.1:{port} ssl reuseport; root .;
    ssl_certificate certificate.pem; ssl_certificate_key key.pem;
    location = /system/update/check {{ return 200 '{{"code":200,"data":{{"resourceUrl":"{url}cdn/"}}}}'; }}
  }}
}}
"""


def run(*command):
    subprocess.run(command, check=True, capture_output=True)


@contextlib.contextmanager
def serve():
    """Runs nginx on the working folder, writes the launcher's settings and gives the address."""
    with socket.create_server(("127.0.0.1", 0)) as probe:
        port = probe.getsockname()[1]
    url = f"https://127.0.0.1:{port}/"
    run("openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
        "-subj", "/CN=benchmark", "-addext", "subjectAltName=IP:127.0.0.1",
        "-keyout", "key.pem", "-out", "certificate.pem")
    Path("nginx.conf").write_text(NGINX.format(port=port, url=url))
    Path("settings.json").write_text(json.dumps({
        "serverUrl": url, "appKey": os.urandom(16).hex(), "hmacKey": os.urandom(16).hex(),
        "emailAddr": "", "eventTokens": {}, "caFile": "certificate.pem"}))
    nginx = subprocess.Popen(["/usr/sbin/nginx", "-p", os.getcwd(), "-e", "stderr", "-c", "nginx.conf"])
    try:
        run("curl", "--retry", "10", "--retry-connrefused", "--retry-delay", "1", "--noproxy", "*",
            "--cacert", "certificate.pem", url + "system/update/check")
        yield url
    finally:
        nginx.terminate()
        nginx.wait()


def publish(count, size):
    """Publishes the sample content with `count` random files, and gives those files' names."""
    shutil.rmtree("cdn", ignore_errors=True)
    shutil.copytree(BUILD / "sample/content", "content")
    for number in range(count):
        Path(f"content/file{number}").write_bytes(os.urandom(size))
    run(BUILD / "bin/launcher-pack", "--content", "content", "--package", "Main", "--version", "2", "--out", "cdn")
    shutil.rmtree("content")
    return [file.name for file in Path("cdn/Main").iterdir() if file.stat().st_size == size]


def launch(data):
    """Gives the times of the confirmation (or of the start) and of scene "Main", and the peak MiB."""
    began = time.monotonic()
    launcher = subprocess.Popen(
        [BUILD / "bin/launcher", "--headless", "--app", BUILD / "sample/app", "--settings", "settings.json",
         "--data", data], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=1, encoding="utf-8",
        env=dict(os.environ, LC_ALL="C", LD_PRELOAD=BUILD / "lib/libframe-timer.so", FRAME_TIMES="frames"))
    with launcher:
        for line in launcher.stdout:
            if "ok: Download" in line:
                began = time.monotonic()
                launcher.stdin.write("ok\n")
            elif "ok: Retry" in line:
                launcher.stdin.close()
            elif line.startswith("Main entered"):
                entered = time.monotonic()
                status = Path(f"/proc/{launcher.pid}/status").read_text()
                launcher.communicate()
                return began, entered, int(status.split("VmHWM:")[1].split()[0]) / 1024
    sys.exit("The launcher did not reach scene Main.")


def fetch_with_curl(url, names, folder):
    Path("urls").write_text("".join(f'url = "{url}cdn/Main/{name}"\n' for name in names))
    Path(folder).mkdir()
    began = time.monotonic()
    run("curl", "--parallel", "--parallel-max", "10", "--silent", "--fail", "--noproxy", "*",
        "--cacert", "certificate.pem", "--remote-name-all", "--output-dir", folder, "--config", "urls")
    return time.monotonic() - began


def measure(url, count, size):
    names = publish(count, size)
    ours, curls, peaks, warm, frames = [], [], [], [], []
    for _ in range(ROUNDS):
        os.sync()
        began, entered, peak = launch("data")
        ours.append(entered - began)
        peaks.append(peak)
        times = [[float(part) for part in line.split()] for line in Path("frames").read_text().splitlines()]
        frames += [work for start, work in times if began <= start <= entered]
        began, entered, _ = launch("data")
        warm.append(entered - began)
        os.sync()
        curls.append(fetch_with_curl(url, names, "fetched"))
        shutil.rmtree("data")
        shutil.rmtree("fetched")

    slow_frame = sorted(frames)[len(frames) * 99 // 100]
    return {
        "download, verified": f"{median(ours):.2f} s",
        "curl, unverified": f"{median(curls):.2f} s",
        "ratio": f"{median(ours) / median(curls):.2f}",
        "peak resident memory": f"{median(peaks):.0f} MiB",
        "warm start": f"{median(warm) * 1000:.0f} ms ({median(warm) * 60:.0f} frames)",
        "frame's work, 99th percentile": f"{slow_frame * 1000:.1f} ms",
    }


def main():
    with tempfile.TemporaryDirectory() as folder, contextlib.chdir(folder):
        os.chmod(folder, 0o755)  # started by root, nginx serves as another user
        with serve() as url:
            results = [measure(url, *package) for package in PACKAGES.values()]
    print(f"| median of {ROUNDS} | {' | '.join(PACKAGES)} |\n|---|---|---|")
    for figure in results[0]:
        print(f"| {figure} | {' | '.join(result[figure] for result in results)} |")


main()
