#pragma once

#include "ModelTestDoubles.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <map>

// A record's values under the names the JSON fixtures use.
template <class Record>
using FieldTable = std::map<QString, std::function<QJsonValue(const Record &)>>;

// Entries of a table of the type named Record where the macro is used.
#define FIELD_VALUE(name) {QStringLiteral(#name), [](const Record &r) { return QJsonValue(r.name); }}
#define FIELD_TEXT(name) {QStringLiteral(#name), [](const Record &r) { return ModelFixtures::textValue(r.name); }}
#define FIELD_DATE(name) {QStringLiteral(#name), [](const Record &r) { return ModelFixtures::dateValue(r.name); }}
#define FIELD_CALL(name) {QStringLiteral(#name), [](const Record &r) { return QJsonValue(r.name()); }}

// Checks each value of the case's "expect" object against the record's field
// of that name; "{thumb}" in an expected text stands for the cover folder.
template <class Record>
void expectFields(const QJsonObject &testCase, const Record &record, const FieldTable<Record> &fields,
                  const QString &thumbnailFolder)
{
    const QJsonObject expect = testCase.value(QStringLiteral("expect")).toObject();
    for (auto it = expect.begin(); it != expect.end(); ++it) {
        const auto field = fields.find(it.key());
        if (field == fields.end()) {
            ADD_FAILURE() << "no field " << it.key().toStdString();
            continue;
        }
        QJsonValue expected = it.value();
        if (expected.isString())
            expected = expected.toString().replace(QStringLiteral("{thumb}"), thumbnailFolder);
        EXPECT_EQ(field->second(record), expected) << it.key().toStdString();
    }
}
