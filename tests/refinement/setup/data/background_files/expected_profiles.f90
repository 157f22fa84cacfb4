! Expected listing of the additional background profiles for the cases of
! BackgroundFiles.AdditionalProfilesReadAndCombined (two profiles: one named by its code, one
! by the data file's name) and BackgroundFiles.NoAdditionalProfileStillListsTheBlock.
! Regenerate in this directory: gfortran expected_profiles.f90 -o /tmp/expected_profiles && /tmp/expected_profiles
program expected_profiles
  implicit none
  integer :: o
  real :: none(0)

  open(newunit=o, file='profiles_two.out', status='replace')
  write(o,'(/,a,i2)') ' => Additional background profiles read : ', 2
  write(o,'(a)') '    Coefficients of the linear combination and codes : '
  write(o,'(10f12.4)') 2.0, -0.5
  write(o,'(10f12.4)') 31.0, 0.0
  write(o,'(a)') ''
  write(o,'(a)') '    Background profile #1 read from file: prof_a.bac'
  write(o,'(a)') '    Background profile #2 read from file: sample_2.bac'
  write(o,'(a)') ' '
  close(o)

  open(newunit=o, file='profiles_none.out', status='replace')
  write(o,'(/,a,i2)') ' => Additional background profiles read : ', 0
  write(o,'(a)') '    Coefficients of the linear combination and codes : '
  write(o,'(10f12.4)') none
  write(o,'(10f12.4)') none
  write(o,'(a)') ''
  write(o,'(a)') ' '
  close(o)
end program
