! Expected map-synthesis template (abc.inp) of the job in map_synthesis_test.cpp: title
! "COMM Iron oxide test", Fou = 4, phase 1 in P 21/c with cell 5.1234 6.2 7.3 90 101.5 90 and
! atoms Fe1 (general, occupancy 1), O1 on the inversion centre (occupancy 0.5 of the control
! file, a full site) and O2 (general, occupancy 0.8).
! gfortran map_synthesis.f90 -o map && ./map
program map_synthesis
  implicit none
  real :: occ(3), m(3), x(3), y(3), z(3), general
  character(len=6) :: lab(3)
  integer :: j
  lab = (/ 'Fe1   ', 'O1    ', 'O2    ' /)
  x = (/ 0.1, 0.0, 0.25 /); y = (/ 0.2, 0.0, 0.3 /); z = (/ 0.3, 0.0, 0.61 /)
  occ = (/ 1.0, 0.5, 0.8 /); m = (/ 4.0, 2.0, 4.0 /); general = 4.0
  open(1, file='map_synthesis.txt', status='replace')
  write(1, '(a)') '  ! Template file to be used with the program MAPSYNTH'
  write(1, '(a)') '  ! Title of the job'
  write(1, '(a)') 'Titl   Iron oxide test'
  write(1, '(a)') ''
  write(1, '(a)') '  ! Cell parameters'
  write(1, '(a,6f10.4)') 'Cell  ', 5.1234, 6.2, 7.3, 90.0, 101.5, 90.0
  write(1, '(a)') ''
  write(1, '(a)') '  ! Atoms in the asymmetric unit '
  write(1, '(a)') '  ! Chemical occupancies: 1 for a fully occupied site'
  do j = 1, 3
    write(1, '(2a,4f10.5)') 'Atom  ', lab(j), x(j), y(j), z(j), occ(j) / (m(j) / general)
  end do
  write(1, '(a)') ''
  write(1, '(a)') '  ! Space group symbol'
  write(1, '(2a)') 'Spgr ', 'P 21/c              '
  write(1, '(a)') ''
  write(1, '(a)') '  ! Type of Fourier synthesis '
  write(1, '(a)') 'Fourier Fobs '
  write(1, '(a)') ''
  write(1, '(a)') '  ! Name of the Fourier-reflection file'
  write(1, '(a)') 'File  fou abc.fou'
  write(1, '(a)') ''
  write(1, '(a)') '  ! Format of the Fourier-reflection file'
  write(1, '(a)') 'Form    h k l fo fc phase'
  write(1, '(a)') ''
  write(1, '(a)') '  ! List distances'
  write(1, '(a)') 'List   dist  0.6  2.6'
  write(1, '(a)') ''
  write(1, '(a)') '  ! Standard output binary file'
  write(1, '(a)') 'File   bin'
  write(1, '(a)') ''
  write(1, '(a)') '  ! Peak search '
  write(1, '(a,i3)') 'Scan ', max(3, 5)
  write(1, '(a)') ''
  write(1, '(a)') '  ! End of file'
  write(1, '(a)') 'End '
  close(1)
end program map_synthesis
