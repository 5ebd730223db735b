// The description both builds publish: no interfaces, events or
// enumerations.
#include "barvariant.h"
#include "plugdescription.h"

// Reads the same kVariant field as the description below, so the two names cannot differ.
const char* GetPlugObjectName()
{
    return kVariant.objectName;
}

const PlugDescription kDescription = {0x400,
                                      kVariant.objectName,
                                      kVariant.developer,
                                      kVariant.description,
                                      "Copyright (C) Quenor. All rights reserved.",
                                      {},
                                      {},
                                      {},
                                      PLUG_INFO_ZEROED};

IMPLEMENT_PLUG_DESCRIPTION(kDescription)
