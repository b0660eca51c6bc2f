-- Keywell class database, schema version 1.
--
-- Applied by `keywell-class setup` as a role that may create roles (a
-- superuser, or the database's owner with CREATEROLE), in one transaction.
-- Learners and teachers are login roles made members of keywell_learner and
-- keywell_teacher; row-level security lets a learner insert and read only
-- its own rows and a teacher read those of the learners in its classes.
-- The policies compare with session_user, the role that signed in, which the
-- functions below see as well.

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'keywell_learner') THEN
        CREATE ROLE keywell_learner NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'keywell_teacher') THEN
        CREATE ROLE keywell_teacher NOLOGIN;
    END IF;
END
$$;

CREATE SCHEMA keywell;
REVOKE ALL ON SCHEMA keywell FROM PUBLIC;
GRANT USAGE ON SCHEMA keywell TO keywell_learner, keywell_teacher;

-- The schema versions applied, one row each.
CREATE TABLE keywell.schema_version (
    version integer PRIMARY KEY,
    applied timestamptz NOT NULL DEFAULT now()
);
INSERT INTO keywell.schema_version (version) VALUES (1);

-- A class and the role of its teacher.
CREATE TABLE keywell.classes (
    name    text PRIMARY KEY CHECK (name <> ''),
    teacher name NOT NULL
);

-- Which classes a learner's role belongs to.
CREATE TABLE keywell.learners (
    role  name NOT NULL,
    class text NOT NULL REFERENCES keywell.classes ON UPDATE CASCADE ON DELETE CASCADE,
    PRIMARY KEY (role, class)
);

-- One finished typing run as the learner's own statistics keep it. The key
-- is made by the learner's program when the run is queued: a run sent twice
-- (the answer to the first send was lost) is kept once.
CREATE TABLE keywell.runs (
    key        uuid PRIMARY KEY,
    learner    name NOT NULL DEFAULT session_user,
    class      text NOT NULL,
    day        date NOT NULL, -- the learner's own day of the start, as its statistics count it
    started    timestamptz NOT NULL,
    ended      timestamptz NOT NULL,
    lesson     text NOT NULL,
    category   integer NOT NULL,
    view_mode  integer NOT NULL,
    code_type  integer NOT NULL,
    characters bigint NOT NULL,
    errors     bigint NOT NULL,
    backspaces bigint NOT NULL,
    seconds    integer NOT NULL,
    speed      integer NOT NULL,
    accuracy   double precision NOT NULL,
    paused_ms  bigint NOT NULL,
    finished   boolean NOT NULL,
    completed  boolean NOT NULL,
    received   timestamptz NOT NULL DEFAULT now(),
    UNIQUE (key, learner, day)
);
CREATE INDEX runs_learner_day ON keywell.runs (learner, day);
CREATE INDEX runs_day ON keywell.runs (day);

-- A run's counts per character (ch: its UTF-16 code unit) and per key of a
-- keyboard picture (key_id: kind << 16 | key). The learner and day columns
-- must be the run's, so no learner adds counts to another's run, and a
-- range of days is read without going through the runs.
CREATE TABLE keywell.run_chars (
    run       uuid NOT NULL,
    learner   name NOT NULL DEFAULT session_user,
    day       date NOT NULL,
    ch        integer NOT NULL,
    typed     bigint NOT NULL,
    missed    bigint NOT NULL,
    timed     bigint NOT NULL,
    total_ms  bigint NOT NULL,
    coded     bigint NOT NULL,
    code_keys bigint NOT NULL,
    long_way  bigint NOT NULL,
    PRIMARY KEY (run, ch),
    FOREIGN KEY (run, learner, day) REFERENCES keywell.runs (key, learner, day) ON DELETE CASCADE
);
CREATE INDEX run_chars_day ON keywell.run_chars (day);
CREATE INDEX run_chars_learner_day ON keywell.run_chars (learner, day);

CREATE TABLE keywell.run_keys (
    run       uuid NOT NULL,
    learner   name NOT NULL DEFAULT session_user,
    day       date NOT NULL,
    key_id    integer NOT NULL,
    typed     bigint NOT NULL,
    missed    bigint NOT NULL,
    timed     bigint NOT NULL,
    total_ms  bigint NOT NULL,
    PRIMARY KEY (run, key_id),
    FOREIGN KEY (run, learner, day) REFERENCES keywell.runs (key, learner, day) ON DELETE CASCADE
);
CREATE INDEX run_keys_learner_day ON keywell.run_keys (learner, day);

-- The learners a teacher sees: those of its classes. SECURITY DEFINER so
-- the policies below can ask it without granting the tables it reads.
CREATE FUNCTION keywell.taught_learners() RETURNS SETOF name
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, keywell AS
$$ SELECT l.role FROM keywell.learners l JOIN keywell.classes c ON c.name = l.class
   WHERE c.teacher = session_user $$;
CREATE FUNCTION keywell.my_classes() RETURNS SETOF text
    LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, keywell AS
$$ SELECT class FROM keywell.learners WHERE role = session_user $$;
REVOKE ALL ON FUNCTION keywell.taught_learners(), keywell.my_classes() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION keywell.taught_learners() TO keywell_teacher;
GRANT EXECUTE ON FUNCTION keywell.my_classes() TO keywell_learner;

ALTER TABLE keywell.classes ENABLE ROW LEVEL SECURITY;
ALTER TABLE keywell.learners ENABLE ROW LEVEL SECURITY;
ALTER TABLE keywell.runs ENABLE ROW LEVEL SECURITY;
ALTER TABLE keywell.run_chars ENABLE ROW LEVEL SECURITY;
ALTER TABLE keywell.run_keys ENABLE ROW LEVEL SECURITY;

CREATE POLICY learner_classes ON keywell.classes FOR SELECT TO keywell_learner
    USING (name IN (SELECT keywell.my_classes()));
CREATE POLICY teacher_classes ON keywell.classes FOR SELECT TO keywell_teacher
    USING (teacher = session_user);
CREATE POLICY learner_self ON keywell.learners FOR SELECT TO keywell_learner
    USING (role = session_user);
CREATE POLICY teacher_learners ON keywell.learners FOR SELECT TO keywell_teacher
    USING (role IN (SELECT keywell.taught_learners()));

-- A learner reads and adds its own runs, only in a class it belongs to; no
-- role but the administrator's changes or removes one.
CREATE POLICY learner_read ON keywell.runs FOR SELECT TO keywell_learner
    USING (learner = session_user);
CREATE POLICY learner_add ON keywell.runs FOR INSERT TO keywell_learner
    WITH CHECK (learner = session_user AND class IN (SELECT keywell.my_classes()));
CREATE POLICY teacher_read ON keywell.runs FOR SELECT TO keywell_teacher
    USING (learner IN (SELECT keywell.taught_learners()));

CREATE POLICY learner_read ON keywell.run_chars FOR SELECT TO keywell_learner
    USING (learner = session_user);
CREATE POLICY learner_add ON keywell.run_chars FOR INSERT TO keywell_learner
    WITH CHECK (learner = session_user);
CREATE POLICY teacher_read ON keywell.run_chars FOR SELECT TO keywell_teacher
    USING (learner IN (SELECT keywell.taught_learners()));

CREATE POLICY learner_read ON keywell.run_keys FOR SELECT TO keywell_learner
    USING (learner = session_user);
CREATE POLICY learner_add ON keywell.run_keys FOR INSERT TO keywell_learner
    WITH CHECK (learner = session_user);
CREATE POLICY teacher_read ON keywell.run_keys FOR SELECT TO keywell_teacher
    USING (learner IN (SELECT keywell.taught_learners()));

GRANT SELECT ON keywell.classes, keywell.learners TO keywell_learner, keywell_teacher;
GRANT SELECT, INSERT ON keywell.runs, keywell.run_chars, keywell.run_keys TO keywell_learner;
GRANT SELECT ON keywell.runs, keywell.run_chars, keywell.run_keys TO keywell_teacher;
