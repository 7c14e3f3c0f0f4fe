// The update server's answer: any result, status code and body. The check must never
// offer something other than a well-formed http address, and must say "current
// version" only for the exact reply "-".
#include "FuzzSupport.h"
#include "services/UpdateReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    HttpReply reply;
    reply.result = input.PickValueInArray(
        {HttpReply::Result::Received, HttpReply::Result::Failed, HttpReply::Result::Cancelled});
    reply.statusCode = input.ConsumeBool() ? input.ConsumeIntegralInRange<long>(100, 599)
                                           : input.ConsumeIntegral<long>();
    reply.bodyTooLong = input.ConsumeBool();
    reply.body = input.ConsumeRemainingBytesAsString();

    const UpdateOutcome outcome = EvaluateReply(reply);
    const bool answered = reply.result == HttpReply::Result::Received && reply.statusCode == 200;
    switch (outcome) {
        case UpdateOutcome::NewVersion:
            FUZZ_CHECK(answered && !reply.bodyTooLong && IsDownloadAddress(reply.body));
            break;
        case UpdateOutcome::CurrentVersion:
            FUZZ_CHECK(answered && !reply.bodyTooLong && reply.body == "-");
            break;
        case UpdateOutcome::BadReply:
            FUZZ_CHECK(answered);
            break;
        case UpdateOutcome::ConnectionFailed:
            FUZZ_CHECK(
                reply.result == HttpReply::Result::Failed ||
                (reply.statusCode >= 400 && reply.statusCode != 401 && reply.statusCode != 407));
            break;
        case UpdateOutcome::NoMessage:
            FUZZ_CHECK(!answered);
            break;
    }
    return 0;
}
