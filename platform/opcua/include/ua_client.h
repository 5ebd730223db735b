// OPC UA client layer: opc.tcp binary, SecurityPolicy None, anonymous and
// user-name sessions, one subscription model with data-change items and
// Value writes. The names follow the 0.3-style client interface acqlink is
// written against; the implementation is our own.
//
// Threading: a client is used by one thread at a time. Callbacks run on the
// thread that is inside connect, runAsync, a service call, disconnect or
// delete, with no lock held, so they may call back into the client.
#pragma once

#include <stdarg.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    // Memory hooks: every heap block of the layer goes through these. The host
    // (acqlink) defines them; the layer's own tests link a plain malloc version.
    void* UA_malloc(size_t size);
    void* UA_calloc(size_t count, size_t size);
    void* UA_realloc(void* p, size_t size);
    void UA_free(void* p);

    typedef bool UA_Boolean;
    typedef int8_t UA_SByte;
    typedef uint8_t UA_Byte;
    typedef int16_t UA_Int16;
    typedef uint16_t UA_UInt16;
    typedef int32_t UA_Int32;
    typedef uint32_t UA_UInt32;
    typedef int64_t UA_Int64;
    typedef uint64_t UA_UInt64;
    typedef float UA_Float;
    typedef double UA_Double;
    typedef uint32_t UA_StatusCode;
    typedef int64_t UA_DateTime; // 100 ns since 1601-01-01 UTC

#define UA_DATETIME_USEC 10LL
#define UA_DATETIME_MSEC (UA_DATETIME_USEC * 1000LL)
#define UA_DATETIME_SEC (UA_DATETIME_MSEC * 1000LL)
#define UA_DATETIME_UNIX_EPOCH (11644473600LL * UA_DATETIME_SEC)
    UA_DateTime UA_DateTime_now(void);

// Status codes (values of the OPC Foundation's StatusCode table).
#define UA_STATUSCODE_GOOD 0x00000000u
#define UA_STATUSCODE_BADINTERNALERROR 0x80020000u
#define UA_STATUSCODE_BADOUTOFMEMORY 0x80030000u
#define UA_STATUSCODE_BADCOMMUNICATIONERROR 0x80050000u
#define UA_STATUSCODE_BADENCODINGERROR 0x80060000u
#define UA_STATUSCODE_BADDECODINGERROR 0x80070000u
#define UA_STATUSCODE_BADENCODINGLIMITSEXCEEDED 0x80080000u
#define UA_STATUSCODE_BADREQUESTTOOLARGE 0x80B80000u
#define UA_STATUSCODE_BADRESPONSETOOLARGE 0x80B90000u
#define UA_STATUSCODE_BADUNKNOWNRESPONSE 0x80090000u
#define UA_STATUSCODE_BADTIMEOUT 0x800A0000u
#define UA_STATUSCODE_BADSERVICEUNSUPPORTED 0x800B0000u
#define UA_STATUSCODE_BADNOTHINGTODO 0x800F0000u
#define UA_STATUSCODE_BADTOOMANYOPERATIONS 0x80100000u
#define UA_STATUSCODE_BADUSERACCESSDENIED 0x801F0000u
#define UA_STATUSCODE_BADIDENTITYTOKENINVALID 0x80200000u
#define UA_STATUSCODE_BADIDENTITYTOKENREJECTED 0x80210000u
#define UA_STATUSCODE_BADSECURECHANNELIDINVALID 0x80220000u
#define UA_STATUSCODE_BADSESSIONIDINVALID 0x80250000u
#define UA_STATUSCODE_BADSESSIONCLOSED 0x80260000u
#define UA_STATUSCODE_BADSUBSCRIPTIONIDINVALID 0x80280000u
#define UA_STATUSCODE_BADNODEIDUNKNOWN 0x80340000u
#define UA_STATUSCODE_BADNOTWRITABLE 0x803B0000u
#define UA_STATUSCODE_BADTYPEMISMATCH 0x80740000u
#define UA_STATUSCODE_BADTOOMANYPUBLISHREQUESTS 0x80780000u
#define UA_STATUSCODE_BADNOSUBSCRIPTION 0x80790000u
#define UA_STATUSCODE_BADTCPMESSAGETOOLARGE 0x80800000u
#define UA_STATUSCODE_BADSEQUENCENUMBERINVALID 0x80880000u
#define UA_STATUSCODE_BADTCPENDPOINTURLINVALID 0x80830000u
#define UA_STATUSCODE_BADSECURITYPOLICYREJECTED 0x80550000u
#define UA_STATUSCODE_BADCONNECTIONREJECTED 0x80AC0000u
#define UA_STATUSCODE_BADDISCONNECT 0x80AD0000u
#define UA_STATUSCODE_BADCONNECTIONCLOSED 0x80AE0000u
#define UA_STATUSCODE_BADINVALIDSTATE 0x80AF0000u

    // Strings and byte strings: length plus data, not zero-terminated. A null
    // string has data == NULL.
    typedef struct
    {
        size_t length;
        UA_Byte* data;
    } UA_String;
    typedef UA_String UA_ByteString;
    typedef UA_String UA_XmlElement;

    UA_String UA_STRING(char* chars);             // points at chars, no copy
    UA_String UA_STRING_ALLOC(const char* chars); // a copy on the UA heap
    UA_ByteString UA_BYTESTRING(char* chars);
    UA_ByteString UA_BYTESTRING_ALLOC(const char* chars);
    UA_StatusCode UA_ByteString_allocBuffer(UA_ByteString* bs, size_t length);
    UA_Boolean UA_String_equal(const UA_String* a, const UA_String* b);
    void UA_String_clear(UA_String* s);
#define UA_String_deleteMembers UA_String_clear
#define UA_ByteString_clear UA_String_clear
#define UA_ByteString_deleteMembers UA_String_clear

    typedef struct
    {
        UA_UInt32 data1;
        UA_UInt16 data2;
        UA_UInt16 data3;
        UA_Byte data4[8];
    } UA_Guid;

    typedef enum
    {
        UA_NODEIDTYPE_NUMERIC = 0,
        UA_NODEIDTYPE_STRING = 3,
        UA_NODEIDTYPE_GUID = 4,
        UA_NODEIDTYPE_BYTESTRING = 5
    } UA_NodeIdType;

    typedef struct
    {
        UA_UInt16 namespaceIndex;
        UA_NodeIdType identifierType;
        union {
            UA_UInt32 numeric;
            UA_String string;
            UA_Guid guid;
            UA_ByteString byteString;
        } identifier;
    } UA_NodeId;

    UA_NodeId UA_NODEID_NUMERIC(UA_UInt16 ns, UA_UInt32 id);
    UA_NodeId UA_NODEID_STRING(UA_UInt16 ns, char* chars); // no copy
    UA_NodeId UA_NODEID_STRING_ALLOC(UA_UInt16 ns, const char* chars);
    UA_Boolean UA_NodeId_equal(const UA_NodeId* a, const UA_NodeId* b);
    void UA_NodeId_clear(UA_NodeId* id);
#define UA_NodeId_deleteMembers UA_NodeId_clear

    typedef struct
    {
        UA_NodeId nodeId;
        UA_String namespaceUri;
        UA_UInt32 serverIndex;
    } UA_ExpandedNodeId;

    typedef struct
    {
        UA_UInt16 namespaceIndex;
        UA_String name;
    } UA_QualifiedName;

    typedef struct
    {
        UA_String locale;
        UA_String text;
    } UA_LocalizedText;

    typedef enum
    {
        UA_EXTENSIONOBJECT_ENCODED_NOBODY = 0,
        UA_EXTENSIONOBJECT_ENCODED_BYTESTRING = 1,
        UA_EXTENSIONOBJECT_ENCODED_XML = 2
    } UA_ExtensionObjectEncoding;

    // Extension objects stay encoded: the type id and the raw body.
    typedef struct
    {
        UA_ExtensionObjectEncoding encoding;
        UA_NodeId typeId;
        UA_ByteString body;
    } UA_ExtensionObject;

    typedef struct UA_DiagnosticInfo
    {
        UA_Boolean hasSymbolicId, hasNamespaceUri, hasLocalizedText, hasLocale, hasAdditionalInfo, hasInnerStatusCode,
            hasInnerDiagnosticInfo;
        UA_Int32 symbolicId, namespaceUri, localizedText, locale;
        UA_String additionalInfo;
        UA_StatusCode innerStatusCode;
        struct UA_DiagnosticInfo* innerDiagnosticInfo;
    } UA_DiagnosticInfo;

    // Data type descriptors of the built-in types; the variant points at one.
    typedef struct
    {
        const char* typeName;
        UA_UInt32 typeId;    // numeric id in namespace 0 (also the built-in id)
        UA_UInt16 memSize;   // size of one value in memory
        UA_UInt16 typeIndex; // index into UA_TYPES
    } UA_DataType;

    enum
    {
        UA_TYPES_BOOLEAN = 0,
        UA_TYPES_SBYTE,
        UA_TYPES_BYTE,
        UA_TYPES_INT16,
        UA_TYPES_UINT16,
        UA_TYPES_INT32,
        UA_TYPES_UINT32,
        UA_TYPES_INT64,
        UA_TYPES_UINT64,
        UA_TYPES_FLOAT,
        UA_TYPES_DOUBLE,
        UA_TYPES_STRING,
        UA_TYPES_DATETIME,
        UA_TYPES_GUID,
        UA_TYPES_BYTESTRING,
        UA_TYPES_XMLELEMENT,
        UA_TYPES_NODEID,
        UA_TYPES_EXPANDEDNODEID,
        UA_TYPES_STATUSCODE,
        UA_TYPES_QUALIFIEDNAME,
        UA_TYPES_LOCALIZEDTEXT,
        UA_TYPES_EXTENSIONOBJECT,
        UA_TYPES_DATAVALUE,
        UA_TYPES_VARIANT,
        UA_TYPES_DIAGNOSTICINFO,
        UA_TYPES_COUNT
    };
    extern const UA_DataType UA_TYPES[UA_TYPES_COUNT];

    typedef enum
    {
        UA_VARIANT_DATA,         // the variant owns its data
        UA_VARIANT_DATA_NODELETE // the data belongs to someone else
    } UA_VariantStorageType;

// Marks a decoded empty array: data is not null but holds nothing.
#define UA_EMPTY_ARRAY_SENTINEL ((void*)0x01)

    typedef struct
    {
        const UA_DataType* type;
        UA_VariantStorageType storageType;
        size_t arrayLength; // 0 for a scalar
        void* data;
        size_t arrayDimensionsSize;
        UA_UInt32* arrayDimensions;
    } UA_Variant;

    void UA_Variant_init(UA_Variant* v);
    void UA_Variant_setScalar(UA_Variant* v, void* p, const UA_DataType* type); // no copy
    UA_StatusCode UA_Variant_setScalarCopy(UA_Variant* v, const void* p, const UA_DataType* type);
    UA_Boolean UA_Variant_isEmpty(const UA_Variant* v);
    UA_Boolean UA_Variant_isScalar(const UA_Variant* v);
    UA_Boolean UA_Variant_hasScalarType(const UA_Variant* v, const UA_DataType* type);
    void UA_Variant_clear(UA_Variant* v);
#define UA_Variant_deleteMembers UA_Variant_clear

    typedef struct
    {
        UA_Variant value;
        UA_StatusCode status;
        UA_DateTime sourceTimestamp;
        UA_DateTime serverTimestamp;
        UA_UInt16 sourcePicoseconds;
        UA_UInt16 serverPicoseconds;
        UA_Boolean hasValue, hasStatus, hasSourceTimestamp, hasServerTimestamp, hasSourcePicoseconds,
            hasServerPicoseconds;
    } UA_DataValue;

    void UA_DataValue_init(UA_DataValue* v);
    void UA_DataValue_clear(UA_DataValue* v);
#define UA_DataValue_deleteMembers UA_DataValue_clear

    // Generic helpers over the descriptors (built-in types only).
    void UA_clear(void* p, const UA_DataType* type);
    void UA_Array_delete(void* p, size_t size, const UA_DataType* type);
    UA_StatusCode UA_copy(const void* src, void* dst, const UA_DataType* type);

    // Request and response structures the client interface exposes.
    typedef struct
    {
        UA_NodeId authenticationToken;
        UA_DateTime timestamp;
        UA_UInt32 requestHandle;
        UA_UInt32 returnDiagnostics;
        UA_UInt32 timeoutHint;
    } UA_RequestHeader;

    typedef struct
    {
        UA_DateTime timestamp;
        UA_UInt32 requestHandle;
        UA_StatusCode serviceResult;
    } UA_ResponseHeader;

    typedef struct
    {
        UA_RequestHeader requestHeader;
        UA_Double requestedPublishingInterval;
        UA_UInt32 requestedLifetimeCount;
        UA_UInt32 requestedMaxKeepAliveCount;
        UA_UInt32 maxNotificationsPerPublish;
        UA_Boolean publishingEnabled;
        UA_Byte priority;
    } UA_CreateSubscriptionRequest;

    typedef struct
    {
        UA_ResponseHeader responseHeader;
        UA_UInt32 subscriptionId;
        UA_Double revisedPublishingInterval;
        UA_UInt32 revisedLifetimeCount;
        UA_UInt32 revisedMaxKeepAliveCount;
    } UA_CreateSubscriptionResponse;

    UA_CreateSubscriptionRequest UA_CreateSubscriptionRequest_default(void);
    void UA_CreateSubscriptionResponse_clear(UA_CreateSubscriptionResponse* r);
#define UA_CreateSubscriptionResponse_deleteMembers UA_CreateSubscriptionResponse_clear

#define UA_ATTRIBUTEID_VALUE 13

    typedef enum
    {
        UA_TIMESTAMPSTORETURN_SOURCE = 0,
        UA_TIMESTAMPSTORETURN_SERVER = 1,
        UA_TIMESTAMPSTORETURN_BOTH = 2,
        UA_TIMESTAMPSTORETURN_NEITHER = 3
    } UA_TimestampsToReturn;

    typedef enum
    {
        UA_MONITORINGMODE_DISABLED = 0,
        UA_MONITORINGMODE_SAMPLING = 1,
        UA_MONITORINGMODE_REPORTING = 2
    } UA_MonitoringMode;

    typedef struct
    {
        UA_NodeId nodeId;
        UA_UInt32 attributeId;
        UA_String indexRange;
        UA_QualifiedName dataEncoding;
    } UA_ReadValueId;

    typedef struct
    {
        UA_UInt32 clientHandle; // assigned by the client
        UA_Double samplingInterval;
        UA_ExtensionObject filter;
        UA_UInt32 queueSize;
        UA_Boolean discardOldest;
    } UA_MonitoringParameters;

    typedef struct
    {
        UA_ReadValueId itemToMonitor;
        UA_MonitoringMode monitoringMode;
        UA_MonitoringParameters requestedParameters;
    } UA_MonitoredItemCreateRequest;

    typedef struct
    {
        UA_StatusCode statusCode;
        UA_UInt32 monitoredItemId;
        UA_Double revisedSamplingInterval;
        UA_UInt32 revisedQueueSize;
        UA_ExtensionObject filterResult;
    } UA_MonitoredItemCreateResult;

    // The node id is not copied: it must outlive the create call.
    UA_MonitoredItemCreateRequest UA_MonitoredItemCreateRequest_default(UA_NodeId nodeId);
    void UA_MonitoredItemCreateResult_clear(UA_MonitoredItemCreateResult* r);
#define UA_MonitoredItemCreateResult_deleteMembers UA_MonitoredItemCreateResult_clear

    // Client.
    typedef struct UA_Client UA_Client;

    typedef enum
    {
        UA_CLIENTSTATE_DISCONNECTED = 0,
        UA_CLIENTSTATE_CONNECTED,     // TCP open and acknowledged
        UA_CLIENTSTATE_SECURECHANNEL, // secure channel open
        UA_CLIENTSTATE_SESSION,       // session activated
        UA_CLIENTSTATE_SESSION_RENEWED
    } UA_ClientState;

    typedef enum
    {
        UA_LOGLEVEL_TRACE = 0,
        UA_LOGLEVEL_DEBUG,
        UA_LOGLEVEL_INFO,
        UA_LOGLEVEL_WARNING,
        UA_LOGLEVEL_ERROR,
        UA_LOGLEVEL_FATAL
    } UA_LogLevel;

    typedef enum
    {
        UA_LOGCATEGORY_NETWORK = 0,
        UA_LOGCATEGORY_SECURECHANNEL,
        UA_LOGCATEGORY_SESSION,
        UA_LOGCATEGORY_SERVER,
        UA_LOGCATEGORY_CLIENT,
        UA_LOGCATEGORY_USERLAND,
        UA_LOGCATEGORY_SECURITYPOLICY
    } UA_LogCategory;

    typedef void (*UA_Logger)(UA_LogLevel level, UA_LogCategory category, const char* msg, va_list args);
    void UA_Log_Stdout(UA_LogLevel level, UA_LogCategory category, const char* msg, va_list args);

    typedef struct
    {
        UA_UInt32 protocolVersion;
        UA_UInt32 sendBufferSize;
        UA_UInt32 recvBufferSize;
        UA_UInt32 maxMessageSize; // 0: no limit of our own (still bounded, see README)
        UA_UInt32 maxChunkCount;  // 0: no limit of our own
    } UA_ConnectionConfig;

    typedef void (*UA_ClientStateCallback)(UA_Client* client, UA_ClientState state);
    typedef void (*UA_SubscriptionInactivityCallback)(UA_Client* client, UA_UInt32 subId, void* subContext);
    typedef void (*UA_InactivityCallback)(UA_Client* client);

    typedef struct
    {
        UA_UInt32 timeout;               // ms, bounds each step of connect and each service call
        UA_UInt32 secureChannelLifeTime; // ms, requested
        UA_Logger logger;
        UA_ConnectionConfig localConnectionConfig;
        UA_ClientStateCallback stateCallback;
        void* clientContext;
        UA_SubscriptionInactivityCallback subscriptionInactivityCallback;
        UA_InactivityCallback inactivityCallback; // not used
        UA_UInt32 connectivityCheckInterval;      // not used
        UA_UInt16 outStandingPublishRequests;
    } UA_ClientConfig;

    extern const UA_ClientConfig UA_ClientConfig_default;

    UA_Client* UA_Client_new(UA_ClientConfig config);
    void UA_Client_delete(UA_Client* client);
    UA_ClientState UA_Client_getState(UA_Client* client);
    UA_StatusCode UA_Client_connect(UA_Client* client, const char* endpointUrl);
    UA_StatusCode UA_Client_connect_username(UA_Client* client, const char* endpointUrl, const char* username,
                                             const char* password);
    UA_StatusCode UA_Client_disconnect(UA_Client* client);
    UA_StatusCode UA_Client_runAsync(UA_Client* client, UA_UInt16 timeoutMs);
    UA_StatusCode UA_Client_run_iterate(UA_Client* client, UA_UInt16 timeoutMs);

    void* getclientContext(UA_Client* client);
    bool ua_client_isconnected(UA_Client* client);

    typedef void (*UA_Client_DeleteSubscriptionCallback)(UA_Client* client, UA_UInt32 subId, void* subContext);
    typedef void (*UA_Client_StatusChangeNotificationCallback)(UA_Client* client, UA_UInt32 subId, void* subContext,
                                                               UA_StatusCode status);
    typedef void (*UA_Client_DataChangeNotificationCallback)(UA_Client* client, UA_UInt32 subId, void* subContext,
                                                             UA_UInt32 monId, void* monContext, UA_DataValue* value);
    typedef void (*UA_Client_DeleteMonitoredItemCallback)(UA_Client* client, UA_UInt32 subId, void* subContext,
                                                          UA_UInt32 monId, void* monContext);

    UA_CreateSubscriptionResponse UA_Client_Subscriptions_create(
        UA_Client* client, const UA_CreateSubscriptionRequest request, void* subscriptionContext,
        UA_Client_StatusChangeNotificationCallback statusChange, UA_Client_DeleteSubscriptionCallback deleteCallback);
    UA_StatusCode UA_Client_Subscriptions_deleteSingle(UA_Client* client, UA_UInt32 subscriptionId);

    UA_MonitoredItemCreateResult UA_Client_MonitoredItems_createDataChange(
        UA_Client* client, UA_UInt32 subscriptionId, UA_TimestampsToReturn timestampsToReturn,
        const UA_MonitoredItemCreateRequest item, void* context, UA_Client_DataChangeNotificationCallback callback,
        UA_Client_DeleteMonitoredItemCallback deleteCallback);

    UA_StatusCode UA_Client_writeValueAttribute(UA_Client* client, const UA_NodeId nodeId, const UA_Variant* newValue);

    // Batched services. Results come back one per item, in request order.
    // A service result from a server that answered leaves the client
    // connected; a call that got no answer in time, or whose session or
    // channel is gone, closes the connection (the owner reconnects).
    typedef struct
    {
        UA_RequestHeader requestHeader; // filled by the client
        UA_UInt32 subscriptionId;
        UA_TimestampsToReturn timestampsToReturn;
        size_t itemsToCreateSize;
        UA_MonitoredItemCreateRequest* itemsToCreate; // not copied or freed
    } UA_CreateMonitoredItemsRequest;

    typedef struct
    {
        UA_ResponseHeader responseHeader;
        size_t resultsSize;
        UA_MonitoredItemCreateResult* results; // on the UA heap
    } UA_CreateMonitoredItemsResponse;

    void UA_CreateMonitoredItemsRequest_init(UA_CreateMonitoredItemsRequest* r);
    void UA_CreateMonitoredItemsResponse_clear(UA_CreateMonitoredItemsResponse* r);
#define UA_CreateMonitoredItemsResponse_deleteMembers UA_CreateMonitoredItemsResponse_clear

    // contexts, callbacks and deleteCallbacks hold one entry per item (each
    // array may be null).
    UA_CreateMonitoredItemsResponse UA_Client_MonitoredItems_createDataChanges(
        UA_Client* client, const UA_CreateMonitoredItemsRequest request, void** contexts,
        UA_Client_DataChangeNotificationCallback* callbacks, UA_Client_DeleteMonitoredItemCallback* deleteCallbacks);

    typedef struct
    {
        UA_NodeId nodeId;
        UA_UInt32 attributeId;
        UA_String indexRange;
        UA_DataValue value;
    } UA_WriteValue;

    typedef struct
    {
        UA_RequestHeader requestHeader; // filled by the client
        size_t nodesToWriteSize;
        UA_WriteValue* nodesToWrite; // not copied or freed
    } UA_WriteRequest;

    typedef struct
    {
        UA_ResponseHeader responseHeader;
        size_t resultsSize;
        UA_StatusCode* results; // on the UA heap
    } UA_WriteResponse;

    void UA_WriteRequest_init(UA_WriteRequest* r);
    void UA_WriteResponse_clear(UA_WriteResponse* r);
#define UA_WriteResponse_deleteMembers UA_WriteResponse_clear

    UA_WriteResponse UA_Client_Service_write(UA_Client* client, const UA_WriteRequest request);

    // Reads the Value attribute of one node into *out (a copy the caller
    // clears). A Bad status of the node is the result.
    UA_StatusCode UA_Client_readValueAttribute(UA_Client* client, const UA_NodeId nodeId, UA_Variant* out);

// Operation limits a server may report (namespace 0).
#define UA_NS0ID_OPERATIONLIMITS_MAXNODESPERWRITE 11707
#define UA_NS0ID_OPERATIONLIMITS_MAXMONITOREDITEMSPERCALL 11714

#ifdef __cplusplus
}
#endif
