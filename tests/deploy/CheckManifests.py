#!/usr/bin/env python3
"""Checks the Kubernetes manifests of the sim (deploy/k8s) without a cluster, and plays their recipe here.

  CheckManifests.py MANIFEST_DIR BRIXEL

The files must parse as YAML and hold what the recipe needs: a volume claim, an Indexed Job whose pods
each write their own shard of as many shards as the job has completions, and a merge job that reads all
of those shards from the same claim. Then the pods' shell commands run on this machine with a small
campaign (level 1, 32 runs, the volume a temporary folder), and the merge must give byte for byte what
one run with the same options writes.
"""

import os
import pathlib
import re
import subprocess
import sys
import tempfile

import yaml

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def load(folder):
    docs = {}
    for path in sorted(pathlib.Path(folder).glob("*.yaml")):
        try:
            for doc in yaml.safe_load_all(path.read_text()):
                if doc is None:
                    continue
                name = doc.get("metadata", {}).get("name")
                if check(doc.get("apiVersion") and doc.get("kind") and name,
                         f"{path.name}: a document without apiVersion, kind or metadata.name"):
                    docs[(doc["kind"], name)] = (path.name, doc)
        except yaml.YAMLError as error:
            check(False, f"{path.name}: not YAML: {error}")
    return docs


def desired(obj):
    # An object's desired state: a Job's own, or its pod template's.
    return obj["spec"]


def pod(job):
    return desired(desired(job)["template"])


def container(doc):
    return pod(doc)["containers"][0]


def claims(doc):
    mounts = {m["name"]: m["mountPath"] for m in container(doc).get("volumeMounts", [])}
    return {mounts[v["name"]]: v["persistentVolumeClaim"]["claimName"]
            for v in pod(doc).get("volumes", []) if "persistentVolumeClaim" in v and v["name"] in mounts}


def script(doc):
    c = container(doc)
    check(c.get("command") == ["/bin/sh", "-c"], f"{doc['metadata']['name']}: not run through /bin/sh -c")
    return " ".join(c.get("args", []))


def run_here(command, brixel, volume, mount, env):
    # The pod's command with the image's brixel and volume replaced by this machine's, on a small campaign.
    command = command.replace(mount, str(volume))
    command = re.sub(r"^brixel\b", brixel, command.strip())
    command = command.replace("--level all", "--level 1")
    command = re.sub(r"--runs \d+", "--runs 32", command)
    return subprocess.run(["/bin/sh", "-c", command], env=env, capture_output=True, text=True)


def main():
    folder, brixel = sys.argv[1], sys.argv[2]
    docs = load(folder)
    volumes = {name for (kind, name) in docs if kind == "PersistentVolumeClaim"}
    jobs = [doc for (kind, _), (_, doc) in docs.items() if kind == "Job"]
    sims = [j for j in jobs if desired(j).get("completionMode") == "Indexed"]
    merges = [j for j in jobs if "sim merge" in script(j)]
    if not (check(len(sims) == 1, "expected one Indexed Job") and check(len(merges) == 1, "expected one merge job")):
        return
    sim, merge = sims[0], merges[0]
    for job in (sim, merge):
        check(job["apiVersion"] == "batch/v1", f"{job['metadata']['name']}: apiVersion is not batch/v1")
        check(pod(job).get("restartPolicy") in ("Never", "OnFailure"),
              f"{job['metadata']['name']}: a Job's pods need restartPolicy Never or OnFailure")
        check(set(claims(job).values()) <= volumes and claims(job),
              f"{job['metadata']['name']}: mounts no claim of the manifests")
    shards = desired(sim).get("completions")
    check(isinstance(shards, int) and shards >= 1, "the Indexed Job has no completions")
    check(desired(sim).get("parallelism", 1) <= shards, "the Indexed Job's parallelism is above its completions")
    sim_command = script(sim)
    check(f"--shard $((JOB_COMPLETION_INDEX + 1))/{shards}" in sim_command,
          f"the sim's shard is not index + 1 of {shards}, the job's completions")
    check(re.search(r"--out \S*\$\(\(JOB_COMPLETION_INDEX \+ 1\)\)", sim_command),
          "the pods do not write a shard file of their own")
    check(claims(sim) == claims(merge), "the merge reads another volume than the sim writes")
    if failures:
        return

    mount = next(iter(claims(sim)))
    with tempfile.TemporaryDirectory() as temp:
        volume = pathlib.Path(temp) / "volume"
        volume.mkdir()
        for index in range(shards):
            # This machine's environment (a sanitizer's options, say), the pod's own but for the image's
            # assets folder, and the pod's index.
            env = dict(os.environ, JOB_COMPLETION_INDEX=str(index))
            env.update({e["name"]: e["value"] for e in container(sim).get("env", []) if e["name"] != "BRIXEL_ASSETS"})
            done = run_here(sim_command, brixel, volume, mount, env)
            if not check(done.returncode == 0, f"pod {index} of the sim fails here: {done.stderr.strip()}"):
                return
        done = run_here(script(merge), brixel, volume, mount, dict(os.environ))
        if not check(done.returncode == 0, f"the merge fails here: {done.stderr.strip()}"):
            return
        outs = re.findall(r"--out (\S+\.json)", script(merge).replace(mount, str(volume)))
        index = r"\$\(\(JOB_COMPLETION_INDEX \+ 1\)\)"
        one = re.sub(rf"--shard {index}/\d+", "", sim_command)
        one = re.sub(rf"--out \S*{index}\S*", f"--out {temp}/one.json", one)
        done = run_here(one, brixel, volume, mount, dict(os.environ))
        check(done.returncode == 0 and len(outs) == 1 and
              pathlib.Path(outs[0]).read_bytes() == pathlib.Path(temp, "one.json").read_bytes(),
              "the merged shards differ from one run with the same options")


if __name__ == "__main__":
    main()
    for failure in failures:
        print(f"{sys.argv[1]}: {failure}", file=sys.stderr)
    print("the Kubernetes manifests are sound" if not failures else f"{len(failures)} problems")
    sys.exit(1 if failures else 0)
