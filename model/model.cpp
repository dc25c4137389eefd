/*
 * Holds the process-wide configuration and the views into it; resets channels by copying one
 * shared template over each, after clearing only the template's Enable and Type.
 */
#include "model/model.h"

Configuration Model;
BASICPAR& BasicPar = Model.BasicPar;
std::array<COMPAR, kPortCount>& ComPar = Model.ComPar;
std::array<NETPAR, kChannelCount>& NetPar = Model.NetPar;
std::array<DATAFLOW, kChannelCount>& DataFlow = Model.DataFlow;
std::array<AUTOTASK, kPortCount>& AutoTask = Model.AutoTask;
NETPAR NetParDefault;

void ResetChannels(Configuration& config)
{
    NetParDefault.Enable = 0;
    NetParDefault.Type = 0;
    for (NETPAR& channel : config.NetPar)
        channel = NetParDefault;
}

void ResetChannels() { ResetChannels(Model); }
