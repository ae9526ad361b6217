# A time-stamp server (RFC 3161 over HTTP) for the Windows test: openssl ts answers each query with
# the test's own time-stamping authority. test-tsa.py FOLDER: FOLDER holds its openssl configuration
# (tsa.cnf); the port it listens on (127.0.0.1) is written to FOLDER/port.
import http.server, os, subprocess, sys, tempfile
folder = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with tempfile.TemporaryDirectory(dir=folder) as work:
            with open(os.path.join(work, "q.tsq"), "wb") as f:
                f.write(query)
            done = subprocess.run(["openssl", "ts", "-reply", "-config", os.path.join(folder, "tsa.cnf"),
                                   "-queryfile", os.path.join(work, "q.tsq"), "-out", os.path.join(work, "r.tsr")],
                                  capture_output=True)
            if done.returncode != 0:
                self.send_error(500)
                return
            with open(os.path.join(work, "r.tsr"), "rb") as f:
                reply = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(os.path.join(folder, "port"), "w") as f:
    f.write(str(server.server_port))
server.serve_forever()
