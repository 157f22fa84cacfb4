! Listing lines with exponent-form values of the profile-parameter and search reports,
! written by gfortran with the listing's formats (the tests compare them whole).
! Regenerate in this directory: gfortran expected_lines.f90 -o /tmp/expected_lines && /tmp/expected_lines
program expected_lines
  implicit none
  integer :: u
  character(len=20) :: name

  open(newunit=u, file='search_names.txt', status='replace')
  name = 'Scale_ph1_pat1'
  write(u,'(5x,a,i4,a,a,e18.8)') ' ->  Parameter number ', 1, '   -> Symbolic Name: ', adjustr(name), 0.25
  name = 'Cell_A_ph1_pat1'
  write(u,'(5x,a,i4,a,a,e18.8)') ' ->  Parameter number ', 2, '   -> Symbolic Name: ', adjustr(name), 5.5
  name = '   Scale'
  write(u,'(5x,a,i4,a,a,e18.8)') ' ->  Parameter number ', 1, '   -> Symbolic Name: ', adjustr(name), 2.0
  close(u)

  open(newunit=u, file='profile_scales.txt', status='replace')
  write(u,'(a,e14.6)') ' => Overall scale factor: ', 0.0123
  write(u,'(a,6e14.6)') ' => Scale factors ( 1: 6) : ', 0.0123, 0.5, 0.01, -0.02, 0.03, 1.0
  close(u)
end program expected_lines
