#pragma once

// The teaching-plan API of the stand-in ("#"): a small textbook catalogue (grades, versions,
// volumes, student levels, units and their contents, for each subject: the versions offered are
// those of the teacher's own subject and of every other subject among the teacher's course
// cards and order messages, so a card's plan is made from its subject's units), plans kept per
// order (generated, new
// custom, viewed, stored, sent), handout pages and handout mails. The switch "/teachplan/init"
// is answered by the start-up group.
//
// State:
//   "plans/docs"       plan id → the plan document as JSON text, kept byte for byte as stored
//                      (unknown keys and number types come back as they were sent); seeded
//                      from the "data" of a loaded fixture of "/teachplan/view" (the demo)
//   "plans/owners"     plan id → the user id of the teacher who made it here. A teacher reaches
//                      (views, stores, sends) only their own plans: those of their orders
//                      (cards, order messages, pending orders; whoever made them), those they
//                      made for no order of another teacher, and, for the stand-in's own
//                      teachers, those no order and no teacher names (the demo's); another's
//                      is "教学计划不存在". A plan is made only for an order of the teacher's
//                      own or of nobody's ("订单不存在")
//   "plans/nextId"     the next plan id to hand out (7500 unless set)
//   "plans/sent"       plan ids sent to the student, in order
//   "plans/mails"      the mail requests received: {"receiverMail", "courseId"}
//   "plans/mailAnswer" the word a mail answers ("success" unless set; "" answers no word)
//   "plans/forced"     request name → {"code", "msg"}: forces that request's refusal
//                      ("grade", "version", "volume", "level", "unit", "course", "generate",
//                      "custom", "view", "store", "send", "handout", "mail")
// A plan made or sent here also sets the order's plan state ("courses/plans") that the course
// tab reads: "not_send" when made, "sended" when sent.

#include <QJsonObject>
#include <QString>

namespace devserver {

class DevServer;

// The plan stored under `planId`, as JSON (empty when there is none).
QJsonObject planDocument(DevServer &server, const QString &planId);
void setPlanDocument(DevServer &server, const QString &planId, const QJsonObject &plan);
// Makes the next request of that name answer `code` and `msg` until cleared (code 0 clears).
void forcePlanAnswer(DevServer &server, const QString &name, int code, const QString &msg = {});

}  // namespace devserver
