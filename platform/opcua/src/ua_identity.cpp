// User identity: choosing the token policy and encrypting the password with
// the server's certificate.
#include "ua_client_internal.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace ua
{

namespace
{

// One row ties a policy URI to its RSA settings. The strings are static, so a row found by
// FindPolicy stays valid and nothing has to free it.
struct PolicyCrypto
{
    const char* policy;
    int padding;
    // Matters only with OAEP: true selects SHA-256 for both the OAEP and the MGF1 digest, false
    // leaves OpenSSL's SHA-1 default.
    bool sha256;
    const char* algorithm;
};

const char kOaep[] = "http://www.w3.org/2001/04/xmlenc#rsa-oaep";
const char kOaepSha256[] = "http://opcfoundation.org/UA/security/rsa-oaep-sha2-256";
const char kRsa15[] = "http://www.w3.org/2001/04/xmlenc#rsa-1_5";

const PolicyCrypto kPolicies[] = {
    {"http://opcfoundation.org/UA/SecurityPolicy#Basic128Rsa15", RSA_PKCS1_PADDING, false, kRsa15},
    {"http://opcfoundation.org/UA/SecurityPolicy#Basic256", RSA_PKCS1_OAEP_PADDING, false, kOaep},
    {"http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256", RSA_PKCS1_OAEP_PADDING, false, kOaep},
    {"http://opcfoundation.org/UA/SecurityPolicy#Aes128_Sha256_RsaOaep", RSA_PKCS1_OAEP_PADDING, false, kOaep},
    {"http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss", RSA_PKCS1_OAEP_PADDING, true, kOaepSha256},
};

// The length is compared first because a UA_String carries no terminator; a mere prefix never
// matches.
bool Equals(const UA_String& s, const char* c)
{
    size_t n = strlen(c);
    return s.length == n && memcmp(s.data, c, n) == 0;
}

// Exact match only. Null means the password cannot be encrypted for this policy, and both callers
// then refuse it.
const PolicyCrypto* FindPolicy(const UA_String& uri)
{
    for (const auto& p : kPolicies)
        if (Equals(uri, p.policy))
            return &p;
    return nullptr;
}

// Deep copy, so the result outlives the decoded string, which the parsing loop clears.
bool CopyString(const UA_String& s, UA_String* out)
{
    return UA_copy(&s, out, &UA_TYPES[UA_TYPES_STRING]) == UA_STATUSCODE_GOOD;
}

} // namespace

// Reads the fields in wire order purely to move the reader past them. The localized text is
// decoded into a temporary, which needs freeing only on success because a failed decode leaves it
// cleared.
bool SkipApplicationDescription(CReader& r)
{
    r.SkipString();
    r.SkipString();
    UA_LocalizedText t;
    if (r.LocalizedText(&t))
        UA_clear(&t, &UA_TYPES[UA_TYPES_LOCALIZEDTEXT]);
    r.I32();
    r.SkipString();
    r.SkipString();
    return r.SkipStringArray();
}

bool PolicyIsNone(const UA_String& policyUri)
{
    return policyUri.length == 0 || Equals(policyUri, kPolicyNone);
}

void TokenChoiceClear(TokenChoice* c)
{
    UA_String_clear(&c->policyId);
    UA_String_clear(&c->securityPolicyUri);
    UA_String_clear(&c->serverCertificate);
}

// Walks the whole endpoint array and keeps the best-ranked token policy. On success the caller
// owns the strings in out and releases them with TokenChoiceClear; on failure out is empty.
UA_StatusCode ChooseTokenPolicy(CReader& r, const char* url, bool user, TokenChoice* out)
{
    (void)url; // the server may name itself differently; any None endpoint of it will do
    // Overwrites without freeing, so out must not own strings on entry.
    memset(out, 0, sizeof(*out));
    size_t endpoints = 0;
    if (!r.ArrayLength(&endpoints))
        return UA_STATUSCODE_BADDECODINGERROR;
    bool haveNone = false;
    int best = 0; // 0 none, 1 clear, 2 encrypted
    for (size_t e = 0; e < endpoints && r.Ok(); e++)
    {
        UA_String cert = {0, nullptr}, policy = {0, nullptr};
        r.SkipString();                // endpoint url
        SkipApplicationDescription(r); // the server's
        r.String(&cert);
        UA_Int32 mode = r.I32();
        r.String(&policy);
        // Endpoints that fail this test are still parsed to their end, since the next one starts
        // where this one stops.
        bool none = r.Ok() && mode == 1 && Equals(policy, kPolicyNone);
        haveNone = haveNone || none;
        size_t tokens = 0;
        r.ArrayLength(&tokens);
        for (size_t i = 0; i < tokens && r.Ok(); i++)
        {
            UA_String id = {0, nullptr}, tokenPolicy = {0, nullptr};
            r.String(&id);
            UA_Int32 type = r.I32();
            r.SkipString();
            r.SkipString();
            r.String(&tokenPolicy);
            int rank = 0;
            // An anonymous token has no secret to protect, so it gets the top rank at once and
            // securityPolicyUri stays empty.
            if (r.Ok() && none && !user && type == 0)
                rank = 2;
            else if (r.Ok() && none && user && type == 1)
            {
                if (PolicyIsNone(tokenPolicy))
                    rank = 1;
                else if (FindPolicy(tokenPolicy))
                    rank = 2;
            }
            // Strictly greater, so the first of equal rank wins: offers ranked 1, 2, 2 end with
            // the second.
            if (rank > best)
            {
                TokenChoiceClear(out);
                best = rank;
                bool ok = CopyString(id, &out->policyId) && CopyString(cert, &out->serverCertificate);
                if (ok && rank == 2 && user)
                    ok = CopyString(tokenPolicy, &out->securityPolicyUri);
                // Failing the reader ends both loops and leads to the cleanup below.
                if (!ok)
                    r.Fail();
            }
            UA_String_clear(&id);
            UA_String_clear(&tokenPolicy);
        }
        r.SkipString(); // transport profile
        r.U8();         // security level
        UA_String_clear(&cert);
        UA_String_clear(&policy);
    }
    if (!r.Ok())
    {
        TokenChoiceClear(out);
        return UA_STATUSCODE_BADDECODINGERROR;
    }
    // Tells a server without a None endpoint from one that has it but offers no usable token.
    if (!haveNone)
        return UA_STATUSCODE_BADSECURITYPOLICYREJECTED;
    if (best == 0)
        return UA_STATUSCODE_BADIDENTITYTOKENREJECTED;
    return UA_STATUSCODE_GOOD;
}

// Returns the secret as RSA blocks in out. algorithm points to a static string and is left
// untouched by the early returns.
UA_StatusCode EncryptSecret(const UA_ByteString& certificate, const UA_String& policyUri, const UA_Byte* secret,
                            size_t secretLen, const UA_ByteString& nonce, CBuffer& out, const char** algorithm)
{
    const PolicyCrypto* pc = FindPolicy(policyUri);
    if (!pc)
        return UA_STATUSCODE_BADIDENTITYTOKENREJECTED;
    if (!certificate.data || certificate.length == 0 || certificate.length > 0x7FFFFFFF)
        return UA_STATUSCODE_BADIDENTITYTOKENINVALID;
    // d2i_X509 advances the pointer it is given, so it gets a copy.
    const unsigned char* p = certificate.data;
    X509* x509 = d2i_X509(nullptr, &p, (long)certificate.length);
    if (!x509)
        return UA_STATUSCODE_BADIDENTITYTOKENINVALID;
    EVP_PKEY* key = X509_get_pubkey(x509);
    // The key holds its own reference, so the certificate can go now.
    X509_free(x509);
    if (!key)
        return UA_STATUSCODE_BADIDENTITYTOKENINVALID;
    UA_StatusCode rc = UA_STATUSCODE_GOOD;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    int keyBytes = EVP_PKEY_size(key);
    // Bytes the padding takes from each block: 11 for PKCS#1 v1.5, 2 * hash + 2 for OAEP, so 42
    // with SHA-1 and 66 with SHA-256.
    size_t overhead = pc->padding == RSA_PKCS1_PADDING ? 11 : (pc->sha256 ? 66 : 42);
    if (!ctx || EVP_PKEY_base_id(key) != EVP_PKEY_RSA || keyBytes <= (int)overhead || EVP_PKEY_encrypt_init(ctx) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx, pc->padding) <= 0 ||
        (pc->sha256 && (EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha256()) <= 0 ||
                        EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha256()) <= 0)))
        rc = UA_STATUSCODE_BADIDENTITYTOKENINVALID;

    // Plain text: UInt32 length of (secret ‖ nonce), the secret, the nonce.
    CBuffer plain;
    plain.SetSecret();
    if (rc == UA_STATUSCODE_GOOD)
    {
        CWriter w(plain);
        w.U32((UA_UInt32)(secretLen + nonce.length));
        w.Raw(secret, secretLen);
        if (nonce.length)
            w.Raw(nonce.data, nonce.length);
        if (!w.Ok())
            rc = UA_STATUSCODE_BADOUTOFMEMORY;
    }
    // A 2048-bit key with SHA-1 OAEP gives 256 - 42 = 214 bytes per block. After an error the 1 is
    // a dummy, as the loop does not run.
    size_t block = rc == UA_STATUSCODE_GOOD ? (size_t)keyBytes - overhead : 1;
    out.Clear();
    // With 214-byte blocks, 300 bytes of plain text become chunks of 214 and 86, hence 512 bytes
    // of output.
    for (size_t off = 0; rc == UA_STATUSCODE_GOOD && off < plain.Size(); off += block)
    {
        size_t n = plain.Size() - off < block ? plain.Size() - off : block;
        size_t at = out.Size();
        // Encryption writes directly behind the current contents, so room for a full block must
        // exist first; Resize then only counts the bytes written.
        if (!out.Reserve(at + (size_t)keyBytes))
        {
            rc = UA_STATUSCODE_BADOUTOFMEMORY;
            break;
        }
        size_t outLen = (size_t)keyBytes;
        if (EVP_PKEY_encrypt(ctx, out.Data() + at, &outLen, plain.Data() + off, n) <= 0)
            rc = UA_STATUSCODE_BADIDENTITYTOKENINVALID;
        else
            out.Resize(at + outLen);
    }
    // Reached on success and on failure, so the plain password is wiped either way.
    plain.Wipe();
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    if (rc != UA_STATUSCODE_GOOD)
        out.Wipe();
    *algorithm = pc->algorithm;
    return rc;
}

} // namespace ua
