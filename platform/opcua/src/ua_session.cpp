// Session: GetEndpoints (for the token policy), CreateSession and
// ActivateSession with an anonymous or user-name identity.
#include "ua_client_internal.h"

#include <fcntl.h>
#include <unistd.h>

using namespace ua;

static void FillRandom(UA_Byte* p, size_t n)
{
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    size_t got = 0;
    while (fd >= 0 && got < n)
    {
        ssize_t k = read(fd, p + got, n - got);
        if (k <= 0)
            break;
        got += (size_t)k;
    }
    if (fd >= 0)
        close(fd);
    for (; got < n; got++)
        p[got] = (UA_Byte)(NowMs() * 131 + got); // only a session nonce; no secret depends on it
}

static void WriteClientDescription(CWriter& w)
{
    w.CStr("urn:quenor:acqlink");
    w.CStr("urn:quenor");
    UA_LocalizedText name = {{0, nullptr}, UA_STRING((char*)"Quenor acqlink")};
    w.LocalizedText(name);
    w.U32(1); // ApplicationType Client
    w.NullString();
    w.NullString();
    w.I32(-1); // discovery URLs
}

static bool SkipEndpoint(CReader& r)
{
    r.SkipString();
    SkipApplicationDescription(r);
    r.SkipString();
    r.I32();
    r.SkipString();
    size_t n = 0;
    r.ArrayLength(&n);
    for (size_t i = 0; i < n && r.Ok(); i++)
    {
        r.SkipString();
        r.I32();
        r.SkipString();
        r.SkipString();
        r.SkipString();
    }
    r.SkipString();
    r.U8();
    return r.Ok();
}

UA_StatusCode UA_Client::OpenSession(const char* url, const char* user, const char* password)
{
    TokenChoice token;
    memset(&token, 0, sizeof(token));
    UA_StatusCode rc = Call(
        ID_GETENDPOINTS_REQ, ID_GETENDPOINTS_RESP,
        [&](CWriter& w) {
            w.CStr(url);
            w.I32(-1); // locale ids
            w.I32(-1); // profile uris
        },
        [&](CReader& r) { return ChooseTokenPolicy(r, url, user != nullptr, &token); });
    if (rc != UA_STATUSCODE_GOOD)
    {
        TokenChoiceClear(&token);
        return rc;
    }

    UA_Byte nonce[32];
    FillRandom(nonce, sizeof(nonce));
    rc = Call(
        ID_CREATESESSION_REQ, ID_CREATESESSION_RESP,
        [&](CWriter& w) {
            WriteClientDescription(w);
            w.NullString(); // server uri
            w.CStr(url);
            w.CStr("quenor");
            UA_ByteString n = {sizeof(nonce), nonce};
            w.String(n);
            w.NullString(); // client certificate
            w.F64(60000.0); // session timeout: orphaned sessions of a crashed host end within a minute
            w.U32(m_reader.m_limits.maxMessageSize);
        },
        [&](CReader& r) {
            UA_NodeId sessionId;
            if (!r.NodeId(&sessionId))
                return UA_STATUSCODE_BADDECODINGERROR;
            UA_NodeId_clear(&sessionId);
            if (!r.NodeId(&m_authToken))
                return UA_STATUSCODE_BADDECODINGERROR;
            r.F64();
            r.String(&m_serverNonce);
            r.String(&m_serverCertificate);
            size_t n = 0;
            r.ArrayLength(&n);
            for (size_t i = 0; i < n && r.Ok(); i++)
                SkipEndpoint(r);
            r.ArrayLength(&n);
            for (size_t i = 0; i < n && r.Ok(); i++)
            {
                r.SkipString();
                r.SkipString();
            }
            r.SkipString(); // signature algorithm
            r.SkipString(); // signature
            r.U32();
            return r.Ok() ? UA_STATUSCODE_GOOD : UA_STATUSCODE_BADDECODINGERROR;
        });
    if (rc != UA_STATUSCODE_GOOD)
    {
        TokenChoiceClear(&token);
        return rc;
    }

    // The identity token. A password goes encrypted whenever the policy
    // names a security policy; the buffers holding it are wiped.
    CBuffer body;
    body.SetSecret();
    CWriter tw(body);
    UA_UInt32 tokenType = ID_ANONYMOUSIDENTITYTOKEN;
    if (!user)
    {
        tw.String(token.policyId);
    }
    else
    {
        tokenType = ID_USERNAMEIDENTITYTOKEN;
        size_t plen = strlen(password);
        tw.String(token.policyId);
        tw.CStr(user);
        if (PolicyIsNone(token.securityPolicyUri))
        {
            UA_ByteString clear = {plen, (UA_Byte*)password};
            if (!clear.data)
                clear.data = (UA_Byte*)"";
            tw.String(clear);
            tw.NullString();
        }
        else
        {
            CBuffer secret;
            secret.SetSecret();
            const char* algorithm = nullptr;
            const UA_ByteString& cert = m_serverCertificate.length ? m_serverCertificate : token.serverCertificate;
            rc = EncryptSecret(cert, token.securityPolicyUri, (const UA_Byte*)password, plen, m_serverNonce, secret,
                               &algorithm);
            if (rc == UA_STATUSCODE_GOOD)
            {
                UA_ByteString enc = {secret.Size(), secret.Data()};
                tw.String(enc);
                tw.CStr(algorithm);
            }
            secret.Wipe();
        }
    }
    TokenChoiceClear(&token);
    if (rc != UA_STATUSCODE_GOOD)
    {
        body.Wipe();
        return rc;
    }
    if (!tw.Ok())
    {
        body.Wipe();
        return UA_STATUSCODE_BADOUTOFMEMORY;
    }

    rc = Call(
        ID_ACTIVATESESSION_REQ, ID_ACTIVATESESSION_RESP,
        [&](CWriter& w) {
            w.NullString(); // client signature: algorithm
            w.NullString(); //                   signature
            w.I32(-1);      // software certificates
            w.I32(-1);      // locale ids
            w.NumericNodeId(tokenType);
            w.U8(0x01);
            UA_ByteString b = {body.Size(), body.Data()};
            w.String(b);
            w.NullString(); // token signature
            w.NullString();
        },
        [&](CReader& r) {
            UA_String_clear(&m_serverNonce);
            r.String(&m_serverNonce);
            size_t n = 0;
            r.ArrayLength(&n);
            UA_StatusCode first = UA_STATUSCODE_GOOD;
            for (size_t i = 0; i < n && r.Ok(); i++)
            {
                UA_StatusCode s = r.U32();
                if (first == UA_STATUSCODE_GOOD)
                    first = s;
            }
            r.SkipDiagnosticInfoArray();
            return first;
        });
    body.Wipe();
    if (rc != UA_STATUSCODE_GOOD && m_fd >= 0)
    {
        // The server keeps a created session until it times out; a host that
        // retries a refused login every second would use up its sessions.
        CloseSession();
    }
    return rc;
}

void UA_Client::CloseSession()
{
    // A short wait: a hung server must not hold up a shutdown or a retry.
    UA_UInt32 saved = m_config.timeout;
    m_config.timeout = saved < 1000 ? saved : 1000;
    Call(
        ID_CLOSESESSION_REQ, ID_CLOSESESSION_RESP, [](CWriter& w) { w.Bool(true); },
        [](CReader&) { return UA_STATUSCODE_GOOD; });
    m_config.timeout = saved;
}
