#!/usr/bin/python3
"""A stand-in for the online service, for the tests: the request page over HTTPS on 127.0.0.1.

Usage: stand_in_service.py CERT KEY
Prints "PORT <n>" once it listens. Then reads one JSON object per line on stdin and answers each
with one JSON line on stdout:
  {"do": "account", "user": U, "password": P, "email": E}   an account (E: its address, or none)
  {"do": "group", "user": U, "name": N}                     a contact group; answers its id
  {"do": "folder", "user": U, "name": N}                    a folder; answers its id
  {"do": "contact", "user": U, "group": N, "uid": UID, "display": D,
   "fields": [[KEY, VALUE], ...], "email": E}                a contact of a group
  {"do": "picture", "uid": UID, "type": T, "hex": HEX}      a picture the service can return
  {"do": "mail", "user": U, "box": B, "id": ID, "display": D}
  {"do": "misbehave", "command": C, "nth": N, "how": H, "seconds": S}
        the N-th request (counted from now) whose h1 starts with C: H is "status" (HTTP 500),
        "slow" (answers after S seconds), "garbage" (random bytes), "close" (the connection
        closed half-way through the body) or "huge" (announces 100 MB)
  {"do": "requests"}                                        every request so far, decoded
  {"do": "contacts", "user": U, "group": N}                 the contacts a group holds
  {"do": "syncml", "upstream": URL}                         SyncML messages (posted as
        application/vnd.syncml+xml) are relayed to the SyncML server at URL, and its
        addresses in the answers become this server's own, as the service's SyncML server is
        reached at the service's address
Everything lives in memory.
"""
import email.parser
import email.policy
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse
import urllib.request
import uuid
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

lock = threading.Lock()
accounts = {}    # user -> {"password", "email", "groups": {name: id}, "folders": {name: id},
                 #          "mail": {box: [(id, display)]}}
contacts = {}    # object id -> {"user", "group", "uid", "display", "fields", "email"}
pictures = {}    # picture uid -> (content type, bytes)
rules = []       # [{"command", "left", "how", "seconds"}]
requests = []
syncml = {}      # "upstream": the SyncML server's address


def new_id():
    return str(uuid.uuid4()).upper()


def hidden(key, object_id, uid):
    return key.ljust(8)[:8] + object_id.ljust(36)[:36] + uid.ljust(36)[:36]


def list_answer(entries):
    """entries: [(hidden, display)] as the page writes them: two quoted blocks."""
    lines = ["<HTML><SCRIPT>", "var hidden = new Array("]
    lines += ['"%s"' % h for h, _ in entries]
    lines += ['"', "var shown = new Array("]
    lines += ['"%s"' % d.replace("<", "&#60;").replace(">", "&#62;") for _, d in entries]
    lines += ['"', "</SCRIPT></HTML>", ""]
    return "\r\n".join(lines)


def folder_list(user):
    account = accounts[user]
    entries = [(hidden("Folder", i, i), name) for name, i in account["folders"].items()]
    entries += [(hidden("Folder", i, i), name + " (contacts)")
                for name, i in account["groups"].items()]
    return list_answer(entries)


def field_list(fields, picture_uid=None):
    return list_answer([(hidden(k, "", picture_uid if k == "Image" else ""), v)
                        for k, v in fields])


class Page(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        ctype = self.headers.get("Content-Type", "")
        if ctype.startswith("application/vnd.syncml+xml") and syncml.get("upstream"):
            self.relay_syncml(body, ctype)
            return
        fields, files = {}, []
        if ctype.startswith("multipart/form-data"):
            message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
                b"Content-Type: " + ctype.encode() + b"\r\n\r\n" + body)
            for part in message.iter_parts():
                name = part.get_param("name", header="content-disposition")
                data = part.get_payload(decode=True) or b""
                if part.get_filename():
                    files.append({"name": name, "filename": part.get_filename(),
                                  "type": part.get_content_type(), "hex": data.hex()})
                else:
                    fields[name] = data.decode("utf-8")
        else:
            fields = dict(urllib.parse.parse_qsl(body.decode("latin-1"), keep_blank_values=True,
                                                 encoding="utf-8"))
        with lock:
            requests.append({"path": self.path, "fields": fields, "files": files,
                             "body": body.decode("latin-1"), "type": ctype,
                             "agent": self.headers.get("User-Agent", ""),
                             "accept": self.headers.get("Accept", ""),
                             "cookie": self.headers.get("Cookie", ""),
                             "version": self.request_version})
            command = fields.get("h1", "")
            how = None
            for rule in rules:
                if command.startswith(rule["command"]):
                    rule["left"] -= 1
                    if rule["left"] == 0:
                        how = rule
            rules[:] = [r for r in rules if r["left"] > 0]
        if how and self.misbehave(how):
            return
        with lock:
            status, answer, atype, cookie = self.answer(command, fields, files)
        self.send_response(status)
        self.send_header("Content-Type", atype)
        self.send_header("Content-Length", str(len(answer)))
        if cookie:
            self.send_header("Set-Cookie", cookie)
        self.end_headers()
        self.wfile.write(answer)

    def relay_syncml(self, body, ctype):
        upstream = syncml["upstream"]
        own = "https://127.0.0.1:%d/syncml" % self.server.server_address[1]
        query = self.path.partition("?")[2]
        address = upstream + ("?" + query if query else "")
        forwarded = urllib.request.Request(address, data=body, method="POST",
                                           headers={"Content-Type": ctype})
        try:
            with urllib.request.urlopen(forwarded, timeout=60) as reply:
                status, answer = reply.status, reply.read()
                atype = reply.headers.get("Content-Type", ctype)
        except urllib.error.HTTPError as error:
            status, answer, atype = error.code, error.read(), "text/plain"
        answer = answer.replace(upstream.encode(), own.encode())
        self.send_response(status)
        self.send_header("Content-Type", atype)
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def misbehave(self, rule):
        how = rule["how"]
        if how == "slow":
            time.sleep(rule.get("seconds", 30))
            return False
        if how == "status":
            self.send_error(500, "Internal Server Error")
        elif how == "garbage":
            data = os.urandom(3000)
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        elif how == "close":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", "5000")
            self.end_headers()
            self.wfile.write(b"<HTML><BODY>\r\nhalf")
            self.wfile.flush()
            self.connection.shutdown(2)
        elif how == "huge":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(100 * 1024 * 1024))
            self.end_headers()
            try:
                for _ in range(64):
                    self.wfile.write(b"x" * 65536)
            except OSError:
                pass
        self.close_connection = True
        return True

    def answer(self, command, f, files):
        html = "text/html; charset=utf-8"
        user, password = f.get("h2", ""), f.get("h3", "")
        known = user in accounts and accounts[user]["password"] == password

        def text(t, cookie=None):
            return 200, t.encode("utf-8"), html, cookie

        if command == "LOGIN":
            if not known:
                return text("<HTML><BODY>Login failed</BODY></HTML>")
            return text("<HTML><BODY>Welcome</BODY></HTML>", "session=" + new_id() + "; Path=/")
        if command == "Exists Veltrano":
            name = f.get("h5", "")
            if name in accounts:
                return text("<HTML><BODY>The name " + name + " is already taken.</BODY></HTML>")
            return text("<HTML><BODY>Available</BODY></HTML>")
        if command == "Create user":
            if user in accounts or not password:
                return text("<HTML><BODY>FAILED</BODY></HTML>")
            accounts[user] = {"password": password, "email": None, "groups": {}, "folders": {},
                              "mail": {}}
            return text("<HTML><BODY>Created</BODY></HTML>")
        if command == "Send Password by Mail":
            account = accounts.get(f.get("h5", ""))
            if account is None or not account["email"]:
                return text("<HTML><BODY>No email for this user</BODY></HTML>")
            return text("<HTML><BODY>Sent</BODY></HTML>")
        if command == "ReturnUIDasFile":
            if f.get("h5") not in pictures:
                return 404, b"no such picture", "text/plain", None
            ptype, data = pictures[f["h5"]]
            return 200, data, ptype, None
        if command == "GET DATA":
            address = f.get("h5", "")
            for c in contacts.values():
                if c["email"] == address:
                    return text(field_list(c["fields"], c.get("picture")))
            return text('<HTML><BODY><SCRIPT>m="Data not found."</SCRIPT></BODY></HTML>')
        if not known:
            return text("<HTML><BODY>Login failed</BODY></HTML>")
        account = accounts[user]
        if command == "CHANGEPASSWORD":
            if f.get("h7", "") != password:
                message = "The old password is not right"
            elif f.get("h8", "") != f.get("h9", ""):
                message = "The new password and its confirmation differ"
            elif not f.get("h8"):
                message = "The new password is empty"
            else:
                account["password"], message = f["h8"], ""
            return text("<HTML>\r\n<BODY bgcolor=white>\r\n" + message + "<BR>\r\n</BODY></HTML>")
        if command == "GET FOLDERS LIST":
            return text(folder_list(user))
        if command == "NEW DATA":
            if f.get("h6") == "Image":
                target = contacts.get(f.get("h9", ""))
                if target is None or not files:
                    return text("<HTML><BODY>FAILED</BODY></HTML>")
                picture = new_id()
                pictures[picture] = (files[0]["type"], bytes.fromhex(files[0]["hex"]))
                target["picture"] = picture
                target["fields"] = [x for x in target["fields"] if x[0] != "Image"] + [
                    ["Image", "photo"]]
                return text("<HTML><BODY>OBJECT CREATED</BODY></HTML>")
            path = f.get("h7", "")
            if f.get("h6") == "Folder" and path.startswith("contacts/"):
                account["groups"].setdefault(path[len("contacts/"):], new_id())
            return text(folder_list(user))
        if command == "FETCH LIST OF OBJECTS":
            if f.get("h5") == "MailSMTP":
                messages = account["mail"].get(f.get("h6", ""), [])
                return text(list_answer([(hidden("Mail", i, i), d) for i, d in messages]))
            group = f.get("h6", "")
            return text(list_answer([(hidden("Contact", oid, c["uid"]), c["display"])
                                     for oid, c in contacts.items()
                                     if c["user"] == user and c["group"] == group]))
        if command.startswith("NEW CONTACT"):
            uid, group = command[len("NEW CONTACT"):], f.get("h7", "")
            if group not in account["groups"].values():
                return text("<HTML><BODY>FAILED: no such group</BODY></HTML>")
            names = ["Name", "Email", "", "Phone-H", "Phone-W", "Phone-M", "Address1",
                     "Address2", "City", "Zip", "State", "Country"]
            fields = [[k, f["h%d" % (i + 5)]] for i, k in enumerate(names)
                      if k and f.get("h%d" % (i + 5))]
            oid = new_id()
            display = f.get("h5", "") + (" <%s>" % f["h6"] if f.get("h6") else "")
            contacts[oid] = {"user": user, "group": group, "uid": uid, "display": display,
                             "fields": fields, "email": f.get("h6", "")}
            return text("<HTML><BODY>OBJECT CREATED ID is: " + oid + "</BODY></HTML>")
        if command == "GET UID":
            for c in contacts.values():
                if c["uid"] == f.get("h11") and c["user"] == user:
                    return text(field_list(c["fields"], c.get("picture")))
            return text(list_answer([]))
        if command == "ERASEUID":
            if contacts.pop(f.get("h11", ""), None) is None:
                return text("<HTML><BODY>1 object not erased</BODY></HTML>")
            return text("<HTML><BODY>1 object erased</BODY></HTML>")
        return 404, b"Unknown command", "text/plain", None


def control(order):
    do = order["do"]
    if do == "account":
        for oid in [i for i, c in contacts.items() if c["user"] == order["user"]]:
            del contacts[oid]
        accounts[order["user"]] = {"password": order["password"], "email": order.get("email"),
                                   "groups": {}, "folders": {}, "mail": {}}
    elif do in ("group", "folder"):
        key = "groups" if do == "group" else "folders"
        return accounts[order["user"]][key].setdefault(order["name"], new_id())
    elif do == "contact":
        group = accounts[order["user"]]["groups"][order["group"]]
        oid = new_id()
        contacts[oid] = {"user": order["user"], "group": group, "uid": order["uid"],
                         "display": order["display"], "fields": order.get("fields", []),
                         "email": order.get("email", "")}
        if order.get("picture"):
            contacts[oid]["picture"] = order["picture"]
        return oid
    elif do == "picture":
        pictures[order["uid"]] = (order["type"], bytes.fromhex(order["hex"]))
    elif do == "mail":
        accounts[order["user"]]["mail"].setdefault(order["box"], []).append(
            (order["id"], order["display"]))
    elif do == "misbehave":
        rules.append({"command": order["command"], "left": order.get("nth", 1),
                      "how": order["how"], "seconds": order.get("seconds", 30)})
    elif do == "requests":
        return requests
    elif do == "syncml":
        syncml["upstream"] = order["upstream"]
    elif do == "contacts":
        group = accounts[order["user"]]["groups"].get(order["group"])
        return [dict(c, id=i) for i, c in contacts.items() if c["group"] == group]
    return "ok"


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Page)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    for line in sys.stdin:
        if not line.strip():
            continue
        with lock:
            try:
                result = control(json.loads(line))
            except Exception as error:  # a test's mistake: say so instead of hanging it
                result = {"error": repr(error)}
            print(json.dumps(result), flush=True)


if __name__ == "__main__":
    main()
