#pragma once

#include <string>

// What one GET brought back.
struct HttpReply {
    enum class Result {
        Received,   // the final response arrived (its body perhaps cut at the limit)
        Failed,     // none did: no connection, no such host, connection lost, time-out,
                    // aborted, too many redirections or one to a scheme other than http(s)
        Cancelled,  // the application ended while the request ran
    };
    Result result = Result::Failed;
    long statusCode = 0;
    std::string body;          // at most the request's body limit
    bool bodyTooLong = false;  // the response had more; receiving stopped at the limit
};
