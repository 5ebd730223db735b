// The simulated real-time database of the stand-in client: tags with value
// generators, the servers that are down, and the SOE settings, read from the
// configuration file.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "soeevent.h"
#include "tagrecords.h"

enum class SimGen
{
    Const,
    Ramp,
    Sine,
    Walk,
    Toggle,
    Text,
};

struct SimTag
{
    std::string name;
    int8_t type = TT_FLOAT64;
    std::string description;
    std::string unit;
    SimGen gen = SimGen::Const;
    double p[3] = {0, 0, 0};
    std::string text; // the value of a text tag
    int8_t quality = 0;

    // A written or hook-set value replaces the generator for live reads.
    bool overridden = false;
    double overrideValue = 0;
    int8_t overrideQuality = 0;

    // The generator's value at a time stamp (tenths of a second since 1970).
    double At(int64_t stamp) const;
    // Fills a value record with the live value (override first) or, with
    // history set, the generator's value at stamp.
    void Fill(CBaseVal& out, int64_t stamp, bool history) const;
};

struct SimConfig
{
    std::vector<std::string> down; // hosts that refuse every connection
    int connectDelayMs = 20;
    int retryMs = 200;
    int soePeriodMs = 0; // generated events while subscribed; 0 none
    int ackDelayMs = 100;
    std::string soeSource = "SIM";
    std::string soeText = "simulated event";
    int soeLevel = 1;
    // Test settings: functions whose calls wait for ever, and the period of
    // repeated state reports (0 none).
    std::vector<std::string> held;
    int notifyPeriodMs = 0;
    std::vector<SimTag> tags;
    std::map<std::string, size_t> index;

    bool IsDown(const char* host) const;
    SimTag* Find(const char* name);
};

// Reads a configuration file; a missing file gives an empty database. Lines
// that cannot be read are skipped; their numbers go into errors.
SimConfig LoadSimConfig(const std::string& path, std::vector<int>* errors);

// Reads the value of a record as a number, by its own type byte.
double ValueAsDouble(const CBaseVal& v);
