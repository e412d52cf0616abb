#pragma once

namespace truco {

// What an answer to a call of truco did (Truco::AnswerCall).
enum class CallOutcome {
    Accepted = 0,         // the hand goes on at the raised value
    Raised = 1,           // the other pair must answer the higher call
    PassedToPartner = 2,  // the answerer ran; the partner answers the same call
    Refused = 3,          // both of the pair ran; the caller's pair scored the hand
};

}  // namespace truco
