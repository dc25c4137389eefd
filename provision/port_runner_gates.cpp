// A unit's gates before it is touched: its IMEI claimed in the shared records, so that no other
// station writes it meanwhile, and, with the scan gate, its label's IMEI.
#include "provision/port_runner.h"

void PortRunner::Claim()
{
    UnitClaim claim{record_.imei, plan_.stationName, port_, record_.attempt, UtcNow()};
    run_.records_.Claim(std::move(claim), this,
                        [this, generation = generation_, imei = record_.imei, token = record_.attempt](
                            ClaimOutcome outcome, const UnitClaim& holder, const std::string& error) {
                            if (generation != generation_) {
                                // The unit ended (interrupted) while its claim was on its way: given back at once.
                                if (outcome == ClaimOutcome::Taken)
                                    run_.records_.Release(imei, token);
                                return;
                            }
                            switch (outcome) {
                                case ClaimOutcome::Taken:
                                    claimed_ = true;
                                    break;
                                case ClaimOutcome::Unchecked:
                                    Progress(UnitStage::Query, "the database does not answer (" + error +
                                                                   "): the unit is not claimed for this station");
                                    break;
                                case ClaimOutcome::Held:
                                    // Not ours: neither the unit nor its row is touched.
                                    unrecorded_ = true;
                                    return Fail(UnitStage::Query, "the unit is at work on another station (" +
                                                                      holder.station + ", " + holder.port + ")");
                                case ClaimOutcome::Refused:
                                    return Fail(UnitStage::Record,
                                                "record not stored (" + error + "); nothing was written to the unit");
                            }
                            AwaitLabel();
                        });
}

void PortRunner::AwaitLabel()
{
    if (!plan_.labelGate)
        return QueryIccid();
    state_.awaitingLabel = true;
    Changed();
    Progress(UnitStage::Query, "waiting for the unit's label to be scanned");
    run_.WantLabel(this);
}

void PortRunner::Labelled(const std::optional<std::string>& label)
{
    state_.awaitingLabel = false;
    Changed();
    if (!label)
        return Fail(UnitStage::Query, "no label IMEI left for this unit");
    if (*label != record_.imei)
        return Fail(UnitStage::Query, "the label's IMEI " + *label + " is not the unit's");
    Progress(UnitStage::Query, "the label's IMEI is the unit's");
    QueryIccid();
}
