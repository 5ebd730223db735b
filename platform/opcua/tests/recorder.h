// Records what a client's callbacks report, for the tests.
#pragma once

#include "ua_client.h"

#include <map>
#include <string.h>
#include <string>
#include <vector>

// Collects what the client reports through plain static callbacks, so that a test can look at it
// afterwards. Config stores the recorder's own address as the client context, and each callback
// gets back to it through Of. The recorder must therefore stay at one address and outlive the
// client. Config does not install OnChange or OnDeleted.
struct CRecorder
{
    struct Change
    {
        UA_UInt32 monId;
        std::string node;                         // the monitored item's context
        UA_DataValue value;                       // a deep copy of the scalar part
        std::string text;                         // string and byte-string values
        alignas(8) unsigned char scalar[16] = {}; // numeric scalars
        // Copies raw bytes with no type check: T must be the type that arrived and at most 16
        // bytes. Without a stored scalar it reads zeros.
        template <class T> T As() const
        {
            T t;
            memcpy(&t, scalar, sizeof(T));
            return t;
        }
    };
    std::vector<UA_ClientState> states;
    std::vector<Change> changes;
    std::vector<UA_UInt32> deleted;
    std::vector<UA_UInt32> inactive;
    std::map<UA_UInt32, std::string> known; // monitored item ids the test has been told of
    size_t unknownAtDelivery = 0;           // changes that arrived before their item id was known

    static CRecorder* Of(UA_Client* c)
    {
        return (CRecorder*)getclientContext(c);
    }

    static void OnState(UA_Client* c, UA_ClientState s)
    {
        Of(c)->states.push_back(s);
    }
    static void OnDeleted(UA_Client* c, UA_UInt32 subId, void*)
    {
        Of(c)->deleted.push_back(subId);
    }
    static void OnInactive(UA_Client* c, UA_UInt32 subId, void*)
    {
        Of(c)->inactive.push_back(subId);
    }
    static void OnChange(UA_Client* c, UA_UInt32, void*, UA_UInt32 monId, void* monContext, UA_DataValue* v)
    {
        CRecorder* r = Of(c);
        // The change is recorded either way; only the test fills known.
        if (!r->known.count(monId))
            r->unknownAtDelivery++;
        Change ch;
        ch.monId = monId;
        ch.node = monContext ? (const char*)monContext : "";
        ch.value = *v;
        // The copy must not point at or free the client's data, which may be gone after the
        // callback. Read values through As or text, not value.value.data.
        ch.value.value.data = nullptr;
        ch.value.value.storageType = UA_VARIANT_DATA_NODELETE;
        // The scalar test comes first because an empty variant has no type to read.
        if (UA_Variant_isScalar(&v->value) && v->value.type->memSize <= sizeof(ch.scalar))
            memcpy(ch.scalar, v->value.data, v->value.type->memSize);
        if (UA_Variant_isScalar(&v->value) &&
            (v->value.type == &UA_TYPES[UA_TYPES_STRING] || v->value.type == &UA_TYPES[UA_TYPES_BYTESTRING]))
        {
            const UA_String* s = (const UA_String*)v->value.data;
            ch.text.assign((const char*)s->data, s->length);
        }
        r->changes.push_back(ch);
    }

    UA_ClientConfig Config()
    {
        UA_ClientConfig cfg = UA_ClientConfig_default;
        cfg.timeout = 4000;
        cfg.logger = nullptr;
        cfg.stateCallback = OnState;
        cfg.clientContext = this;
        cfg.subscriptionInactivityCallback = OnInactive;
        return cfg;
    }
    size_t CountFor(const std::string& node) const
    {
        size_t n = 0;
        for (const auto& c : changes)
            n += c.node == node;
        return n;
    }
    const Change* LastFor(const std::string& node) const
    {
        // Newest first. The pointer goes into changes, so the next recorded change may invalidate
        // it.
        for (size_t i = changes.size(); i-- > 0;)
            if (changes[i].node == node)
                return &changes[i];
        return nullptr;
    }
};
