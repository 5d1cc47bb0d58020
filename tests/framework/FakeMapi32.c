/* A stand-in MAPI32.dll for the mail object's tests: it exports only three of
   the eleven entry points, so the others must stay unresolved. */
#define FAKE_MAPI_EXPORT __attribute__((visibility("default")))

FAKE_MAPI_EXPORT unsigned long MAPILogon(void) { return 0; }
FAKE_MAPI_EXPORT unsigned long MAPISendMail(void) { return 0; }
FAKE_MAPI_EXPORT unsigned long MAPIFreeBuffer(void) { return 0; }
